/*
 * Sets up a round: the active answer buttons, button 31's label and the score. ApplyButtonList
 * switches every button off, turns on each id of the bar list, then, in practise mode, turns off
 * the two singles behind each listed combined button before laying the column out. The interval
 * and chord entry points differ only in whether that combined rule runs.
 */
#include "exercises/setup.h"

#include "core/language.h"
#include "exercises/state.h"
#include "sound/clock.h"
#include "views/buttons.h"
#include "views/score.h"

namespace {

// The two single buttons behind a combined button are hidden in practise mode when the list holds the
// combined id with a "|" directly before it (the form the lesson wizard writes).
bool ListsCombined(const Text& ids, const TwoIntervalButton& b) {
  return Find(ids, u"|" + IntToText(b.id)) >= 0;
}

void SetAktiv(int id, int aktiv) {
  if (ButtonTyp* b = ButtonTyp::FindeId(id)) b->Aktiv = aktiv;
}

void ApplyButtonList(const Text& ids, bool combined_rule) {
  ButtonTyp::AlleAus();
  for (int id : BarListValues(ids)) SetAktiv(id, 1);
  // This runs after the list is applied, so a single that is listed itself but sits behind a
  // listed combined button still ends up off.
  if (combined_rule && EditMethode == 0)
    for (const TwoIntervalButton& c : kTwoIntervalButtons)
      if (ListsCombined(ids, c)) {
        SetAktiv(c.single1, 0);
        SetAktiv(c.single2, 0);
      }
  ButtonsAnordnen(EditMethode);
}

Text MethodLabel(int method) {
  static const char16_t* const kLabels[] = {u"{{Upwards}}", u"{{Downwards}}", u"{{Simultan- iously}}",
                                            u"{{Up-and Downwards}}", u"{{Random}}"};
  // A method outside 0 to 4 gives an empty label rather than reading past the table.
  return method >= 0 && method < 5 ? Localize(kLabels[method]) : Text();
}

}  // namespace

void SpielReset() {
  // The countdown's end is stored as a clock time, and the score row shows the seconds left until
  // it.
  SpielerZeit = ClockAdd(MillisecondClock(), kCountdownMs);
  Punkte = 0;
  SpielerRichtig = 0;
  SpielerFalsch = 0;
}

void IntervallButtonsAusString(const Text& ids) {
  ApplyButtonList(ids, true);
}
void AkkordButtonsAusString(const Text& ids) {
  ApplyButtonList(ids, false);
}

Text MethodButtonLabel() {
  if (SpielMode == 3) return Localize(IntToText(AnzahlNoten) + u" {{Notes}}");
  return MethodLabel(LektionMethode);
}

void ShowMethodButton() {
  ButtonTyp* b31 = ButtonTyp::FindeId(31);
  if (!b31) return;
  // In the melody theme the button's state is left as it was, and only its label changes.
  if (SpielMode != 3) b31->State = LektionMethode;
  b31->Text = MethodButtonLabel();
}
