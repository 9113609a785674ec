#include "exercises/scoring.h"

#include "core/language.h"
#include "exercises/questions.h"
#include "exercises/state.h"
#include "sound/clock.h"
#include "sound/sound.h"
#include "views/buttons.h"
#include "views/paper.h"

namespace {

// Next, Help and Repeat wait for the next question's message 5, so the student cannot skip the pause
// after a right answer.
void DisableNextHelpRepeat() {
  for (int id : {32, 33, 34})
    if (ButtonTyp* b = ButtonTyp::FindeId(id)) b->Aktiv = 0;
}

}  // namespace

void PunkteStandAendern(int ok, int32_t delay) {
  SmilyTimer = ClockAdd(MillisecondClock(), kSmilyMs);
  if (ok == 1) {
    if (FragePunkte <= 0) return;
    MessageVorbereiten(SoundTyp::kNextQuestion, delay);
    DisableNextHelpRepeat();
    SmilyState = 1;
    PapierText = Localize(u"{{Phrase19}}");
    PunkteAddier += FragePunkte;
    ++SpielerRichtig;
    FragePunkte = 0;
    return;
  }
  PunkteAddier -= kFalschPunkte;
  SmilyState = 2;
  PapierText = Localize(u"{{Phrase20}}");
  ++SpielerFalsch;
}
