#include "frame/tick.h"

#include "exercises/state.h"
#include "frame/mdi.h"
#include "frame/program.h"
#include "platform/draw.h"
#include "settings/parameter.h"
#include "sound/clock.h"
#include "sound/midi.h"
#include "sound/sound.h"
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
  // the active window, else the on-screen instrument's MIDI check
  // (MonoChord::CheckFromExternesMidi), which marks and sounds a played note and enters it; it joins
  // here when it is built, until then a received message waits in MIDI::InMessages.
  if (IstAktivesFenster(Parameter::Window)) {
    Parameter::MeldeMidiMessage();
    return;
  }
}

}  // namespace

void TimerTickt() {
  // Entries may queue further entries, start the next question or re-enable the control buttons.
  SoundTyp::CheckListe();
  PollMidiInput();
  // Still to come, in this order, with the views and the scoring: the on-screen instrument's mouse
  // check on every tick, shown or not (MonoChord::Check for any AktInstrument but 0, else
  // KlavierTyp::Check), then the end of the feedback face (SmilyState = 0 once SmilyTimer has passed
  // on the millisecond clock).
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
  // prompt to choose a theme on the paper), the canvas buttons, the face with its click test and the
  // instrument, the paper and the score row, the staff with its mouse editing.

  Flip();
  // While the lesson wizard is the active window its canvas is drawn here as well, once it exists.
}
