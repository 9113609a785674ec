#include "views/buttons.h"

#include <algorithm>
#include <vector>

#include "core/language.h"
#include "views/state.h"

namespace {

// The gap adjust mode's own spacing leaves under button 1; a fitted column keeps it at both ends.
constexpr int kColumnMargin = 6;

}  // namespace

int ButtonTyp::Offset() const {
  return Id < 18 ? AntwortButtonX : 0;
}

bool ButtonTyp::MouseOn(int offset, const Press& press) const {
  const int x = press.MausX, y = press.MausY;
  return X + offset < x && x < X + offset + Breit && Y < y && y < Y + Hoch;
}

bool IsTwoIntervalButton(int id) {
  return std::any_of(std::begin(kTwoIntervalButtons), std::end(kTwoIntervalButtons),
                     [id](const TwoIntervalButton& b) { return b.id == id; });
}

int ButtonTyp::Check(int offset, int edit_methode, const Press& press) const {
  // A hidden answer button (dictation, melodies in practise) is not there to click: it must not
  // answer, nor play a candidate to listen to.
  if (IsAnswer() && AntwortButtonSichtbar == 0) return 0;
  if (Aktiv == 0 && edit_methode == 0) return 0;
  return MouseOn(offset, press) ? Id : 0;
}

void ButtonTyp::AddButton(int id, int x, int y, const ::Text& text, const ::Text& loesung) {
  ButtonTyp& b = Liste.emplace_back();
  b.Id = id;
  b.X = x;
  b.Y = y;
  b.Breit = b.IsAnswer() ? kAnswerButtonBreit : kControlButtonBreit;
  b.Hoch = b.IsAnswer() ? kAnswerButtonHoch : kControlButtonHoch;
  b.Text = text;
  b.Loesung = loesung;
}

void ButtonTyp::AlleAus() {
  for (ButtonTyp& b : Liste)
    if (b.IsAnswer()) b.Aktiv = 0;
}

int ButtonTyp::CheckAllButtons(int edit_methode, const Press& press) {
  for (const ButtonTyp& b : Liste)
    if (int id = b.Check(b.Offset(), edit_methode, press); id > 0) return id;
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
    if (b.IsAnswer() && !IsTwoIntervalButton(b.Id) && Find(b.Loesung, code) >= 0) return b.Text;
  return {};
}

::Text ButtonTyp::AktiveAlsListe() {
  ::Text list = u"|";
  for (const ButtonTyp& b : Liste)
    if (b.IsAnswer() && b.Aktiv) list += IntToText(b.Id) + u"|";
  return list;
}

::Text ButtonTyp::LoesungenAlsListe() {
  ::Text list;
  for (const ButtonTyp& b : Liste)
    if (b.IsAnswer() && b.Aktiv && !IsTwoIntervalButton(b.Id)) list += b.Loesung + u"|";
  return list;
}

void ErstelleAntwortButtons() {
  for (int id = 1; id <= 17; ++id) ButtonTyp::AddButton(id, 0, 750 - 46 * (id - 1), u"", u"");
  ErstelleMenuButtons(30);
}

void ErstelleMenuButtons(int x0) {
  ButtonTyp::AddButton(30, x0 + 10, 20, u"", u"");
  ButtonTyp::AddButton(31, x0 + 145, 20, u"", u"");
  ButtonTyp::AddButton(32, x0 + 280, 20, Localize(u"{{Next}}"), u"");
  ButtonTyp::AddButton(33, x0 + 415, 20, Localize(u"{{Help}}"), u"");
  ButtonTyp::AddButton(34, x0 + 550, 20, Localize(u"{{Repeat}}"), u"");
}

void ButtonsAnordnen(int mode) {
  const int h = ButtonTyp::FensterHoehe;
  auto counts = [mode](const ButtonTyp& b) { return b.IsAnswer() && (b.Aktiv || mode == 1); };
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
    if (!b.IsAnswer()) continue;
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
