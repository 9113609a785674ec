/*
 * Draws the canvas buttons, each a tinted picture with a label centred on it. A label wider than
 * its button breaks at its first blank into two lines. DrawAllButtons sets opaque alpha blending
 * and the font, then passes each button its own offset to DrawButton. DrawButton draws the label
 * twice: a grey copy one pixel higher as a shadow, then the label over it. DrawCenterText does the
 * centring under the current scale.
 */
#include "views/buttons_draw.h"

#include <vector>

#include "platform/draw.h"
#include "views/pictures.h"
#include "views/state.h"

namespace {

constexpr int kGrey = 177;

}  // namespace

void DrawCenterText(const Text& text, int x, int y) {
  // Starting at 1 keeps the label unscaled if GetScale leaves sx and sy as they are.
  double sx = 1, sy = 1;
  GetScale(sx, sy);
  // Half the text's size, scaled, is taken off the point; e.g. a label 40 wide at scale 1.5 starts
  // 30 px left of x.
  DrawText(text, static_cast<int>(x - (TextWidth(text) / 2) * sx),
           static_cast<int>(y - (TextHeight(text) / 2) * sy));
}

void DrawButton(const ButtonTyp& b, int offset, const Press& press) {
  if (b.IsAnswer() && AntwortButtonSichtbar == 0) return;
  if (b.Aktiv == 0)
    SetColor(kGrey, kGrey, kGrey);
  else if (b.MouseOn(offset, press) && press.MausLinks + press.MausRechts != 0)
    SetColor(255, 255, 255);
  else
    SetColor(233, 233, 233);
  DrawImage(b.IsAnswer() ? Button : ButtonHoch, b.X + offset, b.Y);

  const int cx = b.X + offset + b.Breit / 2 - 1;
  const int cy = b.Y + b.Hoch / 2;
  const int t = TextHeight(u"T");
  // y1 is the upper of two lines t apart around cy; e.g. cy 50, t 16 gives lines at 41 and 57.
  const int y1 = cy - t / 2 - 1;
  struct Line {
    ::Text text;
    int y;
  };
  std::vector<Line> lines;
  const int blank = Find(b.Text, u" ");
  // Only the first blank splits the label, so everything after it goes on the second line, however
  // wide.
  if (TextWidth(b.Text) <= b.Breit)
    lines.push_back({b.Text, cy});
  else if (blank >= 0)
    lines = {{b.Text.substr(0, blank), y1}, {b.Text.substr(blank + 1), y1 + t}};
  else
    // No place to break: half a line up, where the first of two lines would stand.
    lines.push_back({b.Text, y1});

  // The grey shadow pass runs first so that the label drawn next covers it.
  SetColor(kGrey, kGrey, kGrey);
  for (const Line& l : lines) DrawCenterText(l.text, cx, l.y - 1);
  if (b.Aktiv)
    SetColor(255, 255, 255);
  else
    SetColor(kGrey, kGrey, kGrey);
  for (const Line& l : lines) DrawCenterText(l.text, cx, l.y);
}

void DrawAllButtons(const Press& press) {
  // Opaque, whatever a fading view drawn before left behind.
  SetAlpha(1.0);
  SetBlend(BlendMode::Alpha);
  SetImageFont(ArialFett);
  for (const ButtonTyp& b : ButtonTyp::Liste) DrawButton(b, b.Offset(), press);
}
