#include "views/paper.h"

#include "sound/clock.h"
#include "views/pictures.h"

namespace {

constexpr int kFadeMs = 500;

// The cross-fade both boxes share: a change noticed while idle starts a fade from the established text;
// one that comes during a fade shows at once at the fading-in alpha and becomes the established text
// only after that fade, with a fade of its own.
void CrossFade(Text& alt, Text& akt, int32_t& timer, const Text& wanted, int x, int y, int width) {
  const int32_t now = MillisecondClock();
  if (akt != wanted && SpanPassed(timer, now, kFadeMs)) {
    alt = akt;
    akt = wanted;
    timer = ClockAdd(now, kFadeMs);
  }
  if (const int32_t left = ClockDifference(timer, now); left > 0 && !SpanPassed(timer, now, kFadeMs)) {
    const double a = static_cast<double>(left) / kFadeMs;
    SetAlpha(a);
    FliessText(alt, x, y, width);
    SetAlpha(1 - a);
  }
  FliessText(wanted, x, y, width);
}

}  // namespace

TextTyp TextTyp::CreateOne(int x, int y, int b, ImageFont* font) {
  TextTyp box;
  box.X = x;
  box.Y = y;
  box.B = b;
  box.Font = font;
  box.FontHeight = 1;
  return box;
}

void TextTyp::Draw() {
  SetAlpha(1.0);
  SetBlend(BlendMode::Alpha);
  SetImageFont(Font);
  FontHeight = TextHeight(u"T");
  SetColor(55, 55, 55);
  if (PText.empty()) {
    AktText.clear();
    AltText.clear();
  }
  CrossFade(AltText, AktText, Timer, PText, X, Y, B);
}

int TextTyp::IsLine(int y) const {
  // Without a font the height is 0; a line per pixel keeps the division defined.
  return (y - Y) / (FontHeight > 0 ? FontHeight : 1);
}

int TextTyp::GiveY(int i) const {
  return Y + i * FontHeight + FontHeight / 2;
}

std::vector<Text> WrapLines(const Text& text, int width, const std::function<int(const Text&)>& width_of) {
  std::vector<Text> lines;
  Text rest = text;
  for (;;) {
    // Widths only grow with the text: once the part before a blank overflows, so does the whole rest,
    // and measuring stops there. A long text is thus never measured whole for each of its lines.
    int cut = -1;  // the blank that ends the candidate line
    bool overflows = false;
    for (int blank = Find(rest, u" "); blank >= 0; blank = Find(rest, u" ", blank + 1)) {
      if (width_of(rest.substr(0, blank)) > width) {
        overflows = true;
        break;
      }
      cut = blank;
    }
    const bool all_fits = !overflows && width_of(rest) <= width;
    if (all_fits)
      cut = -1;
    else if (cut < 0)
      // Not even the first word fits: it takes the line alone, or the wrap would never end.
      cut = Find(rest, u" ");
    const Text candidate = cut < 0 ? rest : rest.substr(0, cut);
    const int bar = Find(candidate, u"|");
    if (bar >= 0) {
      lines.push_back(rest.substr(0, bar));
      rest = rest.substr(bar + 1);
    } else if (cut < 0) {
      lines.push_back(rest);
      rest.clear();
    } else {
      lines.push_back(candidate);
      rest = rest.substr(cut + 1);
    }
    rest = Trim(rest);
    if (rest.empty()) return lines;
  }
}

void FliessText(const Text& text, int x, int y, int width) {
  const int t = TextHeight(u"T");
  for (const Text& line : WrapLines(text, width, [](const Text& s) { return TextWidth(s); })) {
    DrawText(line, x, y);
    y += t;
  }
}

void TextPaperGame() {
  SetImageFont(ArialNormal);
  PapierX = 50;
  PapierY = 280;
  // The shadow picture tinted almost black keeps its soft alpha edges.
  SetColor(1, 1, 1);
  // The face's fade may have left its alpha: the sheet is opaque.
  SetAlpha(1.0);
  SetBlend(BlendMode::Alpha);
  DrawSubImageRect(TastaturSchatten, PapierX + 367, PapierY + 1, 100, 250, 620, 0, 80, 250);
  DrawSubImageRect(TastaturSchatten, PapierX + 1, PapierY + 201, 366, 50, 0, 200, 300, 50);
  SetColor(255, 235, 215);
  DrawRect(PapierX, PapierY, 366, 198);
  SetColor(55, 55, 55);
  // No clearing step here: an emptied paper fades its old text out.
  CrossFade(AltText, AktText, PapierTimer, PapierText, PapierX + 30, PapierY + 30, 300);
}
