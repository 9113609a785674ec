#include "views/buttons.h"

#include <algorithm>
#include <vector>

#include "core/language.h"
#include "views/pictures.h"
#include "views/state.h"

namespace {

constexpr int kGrey = 177;
// The gap adjust mode's own spacing leaves under button 1; a fitted column keeps it at both ends.
constexpr int kColumnMargin = 6;

bool IsAnswerButton(int id) {
  return id <= 29;
}
// The offset applies to ids below 18 only; ids 18 to 29 are never created.
int OffsetOf(const ButtonTyp& b) {
  return b.Id < 18 ? AntwortButtonX : 0;
}
// Strictly inside: a mouse exactly on an edge is not on the button.
bool MouseOn(const ButtonTyp& b, int offset, const Press& press) {
  const int x = press.MausX, y = press.MausY;
  return b.X + offset < x && x < b.X + offset + b.Breit && b.Y < y && y < b.Y + b.Hoch;
}

}  // namespace

bool IsTwoIntervalButton(int id) {
  return std::any_of(std::begin(kTwoIntervalButtons), std::end(kTwoIntervalButtons),
                     [id](const TwoIntervalButton& b) { return b.id == id; });
}

void DrawCenterText(const Text& text, int x, int y) {
  double sx = 1, sy = 1;
  GetScale(sx, sy);
  DrawText(text, static_cast<int>(x - (TextWidth(text) / 2) * sx),
           static_cast<int>(y - (TextHeight(text) / 2) * sy));
}

void ButtonTyp::Draw(int offset, const Press& press) const {
  if (IsAnswerButton(Id) && AntwortButtonSichtbar == 0) return;
  if (Aktiv == 0)
    SetColor(kGrey, kGrey, kGrey);
  else if (MouseOn(*this, offset, press) && press.MausLinks + press.MausRechts != 0)
    SetColor(255, 255, 255);
  else
    SetColor(233, 233, 233);
  DrawImage(Image, X + offset, Y);

  const int cx = X + offset + Breit / 2 - 1;
  const int cy = Y + Hoch / 2;
  const int t = TextHeight(u"T");
  const int y1 = cy - t / 2 - 1;
  struct Line {
    ::Text text;
    int y;
  };
  std::vector<Line> lines;
  const int blank = Find(Text, u" ");
  if (TextWidth(Text) <= Breit)
    lines.push_back({Text, cy});
  else if (blank >= 0)
    lines = {{Text.substr(0, blank), y1}, {Text.substr(blank + 1), y1 + t}};
  else
    // No place to break: half a line up, where the first of two lines would stand.
    lines.push_back({Text, y1});

  SetColor(kGrey, kGrey, kGrey);
  for (const Line& l : lines) DrawCenterText(l.text, cx, l.y - 1);
  if (Aktiv)
    SetColor(255, 255, 255);
  else
    SetColor(kGrey, kGrey, kGrey);
  for (const Line& l : lines) DrawCenterText(l.text, cx, l.y);
}

int ButtonTyp::Check(int offset, int edit_methode, const Press& press) const {
  // A hidden answer button (dictation, melodies in practise) is not there to click: it must not
  // answer, nor play a candidate to listen to.
  if (IsAnswerButton(Id) && AntwortButtonSichtbar == 0) return 0;
  if (Aktiv == 0 && edit_methode == 0) return 0;
  return MouseOn(*this, offset, press) ? Id : 0;
}

void ButtonTyp::AddButton(int id, int x, int y, ::Image* image, const ::Text& text, const ::Text& loesung) {
  ButtonTyp& b = Liste.emplace_back();
  b.Id = id;
  b.X = x;
  b.Y = y;
  b.Image = image;
  b.Breit = ImageWidth(image);
  b.Hoch = ImageHeight(image);
  b.Text = text;
  b.Loesung = loesung;
}

void ButtonTyp::DrawAllButtons(const Press& press) {
  // Opaque, whatever a fading view drawn before left behind.
  SetAlpha(1.0);
  SetBlend(BlendMode::Alpha);
  SetImageFont(ArialFett);
  for (const ButtonTyp& b : Liste) b.Draw(OffsetOf(b), press);
}

void ButtonTyp::AlleAus() {
  for (ButtonTyp& b : Liste)
    if (IsAnswerButton(b.Id)) b.Aktiv = 0;
}

int ButtonTyp::CheckAllButtons(int edit_methode, const Press& press) {
  for (const ButtonTyp& b : Liste)
    if (int id = b.Check(OffsetOf(b), edit_methode, press); id > 0) return id;
  return 0;
}

ButtonTyp* ButtonTyp::FindeId(int id) {
  for (ButtonTyp& b : Liste)
    if (b.Id == id) return &b;
  return nullptr;
}

::Text ButtonTyp::FindeNameZuIntervall(int n) {
  const ::Text code = Right(u"00" + IntToText(n), 2);
  for (const ButtonTyp& b : Liste)
    if (IsAnswerButton(b.Id) && !IsTwoIntervalButton(b.Id) && Find(b.Loesung, code) >= 0) return b.Text;
  return {};
}

::Text ButtonTyp::AktiveAlsListe() {
  ::Text list = u"|";
  for (const ButtonTyp& b : Liste)
    if (IsAnswerButton(b.Id) && b.Aktiv) list += IntToText(b.Id) + u"|";
  return list;
}

::Text ButtonTyp::LoesungenAlsListe() {
  ::Text list;
  for (const ButtonTyp& b : Liste)
    if (IsAnswerButton(b.Id) && b.Aktiv && !IsTwoIntervalButton(b.Id)) list += b.Loesung + u"|";
  return list;
}

void ErstelleAntwortButtons() {
  for (int id = 1; id <= 17; ++id) ButtonTyp::AddButton(id, 0, 750 - 46 * (id - 1), Button, u"", u"");
  ErstelleMenuButtons(30);
}

void ErstelleMenuButtons(int x0) {
  ButtonTyp::AddButton(30, x0 + 10, 20, ButtonHoch, u"", u"");
  ButtonTyp::AddButton(31, x0 + 145, 20, ButtonHoch, u"", u"");
  ButtonTyp::AddButton(32, x0 + 280, 20, ButtonHoch, Localize(u"{{Next}}"), u"");
  ButtonTyp::AddButton(33, x0 + 415, 20, ButtonHoch, Localize(u"{{Help}}"), u"");
  ButtonTyp::AddButton(34, x0 + 550, 20, ButtonHoch, Localize(u"{{Repeat}}"), u"");
}

void ButtonsAnordnen(int mode) {
  const int h = ButtonTyp::FensterHoehe;
  auto counts = [mode](const ButtonTyp& b) { return IsAnswerButton(b.Id) && (b.Aktiv || mode == 1); };
  const int n = static_cast<int>(std::count_if(ButtonTyp::Liste.begin(), ButtonTyp::Liste.end(), counts));
  int step = 0, base = 0;
  if (mode == 1) {
    step = (h - 40) / 16;
    base = h - 50;
  } else {
    // k is at least 6, so the division is always defined; few buttons stand wider apart and higher.
    const int k = (n + 13) / 2;
    step = (h - 40) / k;
    base = h - 50 + 30 * (k - 13);
  }
  // Many buttons in a low window run off the canvas (17 put button 1 at y 710 of 700, or the top one
  // under the menu bar): such a column is fitted between the canvas edges instead, closer together.
  int hoch = 0;
  for (const ButtonTyp& b : ButtonTyp::Liste)
    if (counts(b)) hoch = std::max(hoch, b.Hoch);
  if (n > 0 && (base + hoch > h || base - (n - 1) * step < 0)) {
    base = std::min(base, h - kColumnMargin - hoch);
    if (n > 1) step = std::min(step, (base - kColumnMargin) / (n - 1));
  }
  int i = 0;
  for (ButtonTyp& b : ButtonTyp::Liste) {
    if (!IsAnswerButton(b.Id)) continue;
    b.Y = counts(b) ? base - i++ * step : -200;
  }
}

WindowShape WindowShapeFor(int w, int h, int desktop_h) {
  WindowShape shape;
  int min_h = 700;
  if (desktop_h < h + 100) {
    min_h = desktop_h - 100;
    shape.to_corner = true;
    h = desktop_h - 100;
  }
  shape.w = std::max(w, 990);
  shape.h = std::max(h, min_h);
  return shape;
}

void LayOutPlayingField(int w, int h, int edit_methode) {
  HellBalkenX = w - 350;
  AntwortButtonX = w - 200;
  ButtonTyp::FensterHoehe = h;
  ButtonsAnordnen(edit_methode);
}
