#include "exercises/scoring.h"

#include "core/language.h"
#include "exercises/control.h"
#include "exercises/questions.h"
#include "exercises/state.h"
#include "sound/clock.h"
#include "sound/sound.h"
#include "views/paper.h"

void PunkteStandAendern(int ok, int32_t delay) {
  SmilyTimer = ClockAdd(MillisecondClock(), kSmilyMs);
  if (ok == 1) {
    if (FragePunkte <= 0) return;
    MessageVorbereiten(SoundTyp::kNextQuestion, delay);
    // Next, Help and Repeat wait for the next question's message 5: the pause after a right answer
    // cannot be skipped.
    SchalteMenus(1);
    SmilyState = 1;
    PapierText = Localize(u"{{Phrase19}}");
    PunkteAddier += FragePunkte;
    ++SpielerRichtig;
    FragePunkte = 0;
    return;
  }
  PunkteAddier -= kFalschPunkte;
  SmilyState = 2;
  // In dictation nothing was played: the student is sent back to the notes entered, not to listen.
  PapierText = Localize(FrageVorspielen == 1 ? u"{{Phrase20}}" : u"{{WrongInDictation}}");
  ++SpielerFalsch;
}
