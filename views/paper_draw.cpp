#include "views/paper_draw.h"

#include <cstddef>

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
  // A text is wrapped on every paint and a language file may hold a long one: every character is
  // measured once and every position looked at a bounded number of times, so the work grows with
  // the text, not with its square. Widths add up character by character (fonts advance glyph by
  // glyph), so the width of any part is a difference of running sums.
  const std::size_t n = text.size();
  std::vector<long long> before(n + 1, 0);  // width of text[0, i)
  for (std::size_t i = 0; i < n;) {
    const std::size_t len =
        (i + 1 < n && text[i] >= 0xD800 && text[i] < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            ? 2
            : 1;
    before[i + len] = before[i] + width_of(text.substr(i, len));
    if (len == 2) before[i + 1] = before[i];
    i += len;
  }
  // The next blank and the next bar at or after each position; n when there is none.
  std::vector<std::size_t> next_blank(n + 1, n), next_bar(n + 1, n);
  for (std::size_t i = n; i-- > 0;) {
    next_blank[i] = text[i] == u' ' ? i : next_blank[i + 1];
    next_bar[i] = text[i] == u'|' ? i : next_bar[i + 1];
  }
  auto fits = [&](std::size_t from, std::size_t to) { return before[to] - before[from] <= width; };

  // The rest is text[pos, end): the whole text at first, trimmed at both ends after each line.
  std::vector<Text> lines;
  std::size_t pos = 0, end = n;
  std::size_t trimmed_end = n;
  while (trimmed_end > 0 && text[trimmed_end - 1] <= 32) --trimmed_end;
  for (;;) {
    const std::size_t bar = next_bar[pos] < end ? next_bar[pos] : end;
    const std::size_t first_blank = next_blank[pos] < end ? next_blank[pos] : end;
    // The candidate line: the whole rest when it fits, else the text before the last blank up to
    // which it fits, else (not even the first word fits: it takes the line alone, or the wrap
    // would never end) the first word, or the whole rest when it holds no blank.
    const bool all_fits = fits(pos, end);
    bool bar_in_candidate = false;
    std::size_t cut = end;
    if (all_fits) {
      bar_in_candidate = bar < end;
    } else if (first_blank < end && fits(pos, first_blank)) {
      // The candidate reaches past the bar when the first blank after the bar still fits.
      const std::size_t after_bar = bar < end && next_blank[bar] < end ? next_blank[bar] : end;
      bar_in_candidate = bar < end && after_bar < end && fits(pos, after_bar);
      if (!bar_in_candidate) {
        cut = first_blank;
        for (std::size_t b = next_blank[first_blank + 1]; b < end && fits(pos, b); b = next_blank[b + 1])
          cut = b;
      }
    } else {
      cut = first_blank;
      bar_in_candidate = bar < cut;
    }
    if (bar_in_candidate) {
      lines.push_back(text.substr(pos, bar - pos));
      pos = bar + 1;
    } else if (cut >= end) {
      lines.push_back(text.substr(pos, end - pos));
      return lines;
    } else {
      lines.push_back(text.substr(pos, cut - pos));
      pos = cut + 1;
    }
    end = trimmed_end;
    while (pos < end && text[pos] <= 32) ++pos;
    if (pos >= end) return lines;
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
