#include "frame/tick.h"

#include "exercises/state.h"
#include "frame/mdi.h"
#include "platform/draw.h"
#include "sound/clock.h"
#include "sound/midi.h"
#include "sound/sound.h"
#include "views/klavier.h"
#include "views/monochord.h"
#include "views/noten.h"
#include "views/state.h"

namespace {

// The first poll runs at the first tick whatever the clock reads: compared by the wrapping
// difference, an initial 0 would hold it back for weeks while the clock sits in its upper half.
bool midi_polled = false;

// Takes what RtMidi's thread has received, at most one message per poll and one poll per 10 ms, so
// the notes of a chord played at once reach the consumer on consecutive ticks.
void PollMidiInput() {
  const int32_t now = MillisecondClock();
  if (midi_polled && !ClockPassed(MidiInTimer, now)) return;
  midi_polled = true;
  MidiInTimer = ClockAdd(now, 10);
  MIDI::Receive();
  // One consumer takes the message: the settings dialog's MIDI-input indicator while that dialog is
  // the active window (Parameter::MeldeMidiMessage, which joins here when the dialog is built), else
  // the on-screen instrument's MIDI check, which marks and sounds a played note and enters it.
  MonoChord::CheckFromExternesMidi();
}

}  // namespace

void TimerTickt() {
  // Entries may queue further entries, start the next question or re-enable the control buttons.
  SoundTyp::CheckListe();
  PollMidiInput();
  // Shown or not: a press where the hidden instrument lies still sounds and marks.
  if (AktInstrument != 0) {
    MonoChord::Check();
  } else {
    KlavierTyp::Check();
  }
  // Still to come with the scoring: the end of the feedback face (SmilyState = 0 once SmilyTimer has
  // passed on the millisecond clock).
  Malen();
}

void Malen() {
  SetGraphics(gui::CanvasGraphics(MDI::Canvas));
  SetAlpha(1.0);
  SetColor(255, 255, 255);
  SetScale(1.0, 1.0);
  SetClsColor(44, 55, 88);
  Cls();

  SetColor(64, 75, 108);
  DrawRect(HellBalkenX, 0, 300, 1200);

  // Still to come, in this order, with the views and exercises: the theme's click handler (or the
  // prompt to choose a theme on the paper), the canvas buttons, the face with its click test.
  if (InstrumentSichtbar == 1) {
    KlavierTyp::Draw();
    MonoChord::Draw();
  }
  // Still to come here: the paper and the score row.
  if (NotenSichtbar == 1) {
    Noten::Draw();
    Noten::ChangeOneAtMaus();
  }

  Flip();
  // While the lesson wizard is the active window its canvas is drawn here as well, once it exists.
}
