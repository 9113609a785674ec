#include "frame/tick.h"

#include "core/ini.h"
#include "core/language.h"
#include "exercises/answers.h"
#include "exercises/asked.h"
#include "exercises/state.h"
#include "frame/mdi.h"
#include "frame/press.h"
#include "lessons/wizard.h"
#include "platform/draw.h"
#include "settings/parameter.h"
#include "sound/clock.h"
#include "sound/midi.h"
#include "sound/sound.h"
#include "views/buttons_draw.h"
#include "views/face_draw.h"
#include "views/klavier_draw.h"
#include "views/monochord_draw.h"
#include "views/noten_draw.h"
#include "views/paper_draw.h"
#include "views/score_draw.h"
#include "views/state.h"

namespace {

// The first poll runs at the first tick whatever the clock reads: compared by the wrapping
// difference, an initial 0 would hold it back for weeks while the clock sits in its upper half.
bool midi_polled = false;

// Takes what the MIDI service has received, at most one poll per 10 ms, and hands every message the
// poll brought to one consumer, in order: the notes of a chord played at once reach it in the same
// tick, and a stream of other messages never holds a note back.
// right_held: the main canvas's right button, which a played note obeys as a press would.
void PollMidiInput(bool right_held) {
  const int32_t now = MillisecondClock();
  if (midi_polled && !ClockPassed(MidiInTimer, now)) return;
  midi_polled = true;
  MidiInTimer = ClockAdd(now, 10);
  MIDI::Receive();
  // The settings dialog's MIDI-input indicator while that dialog is the active window, else the
  // on-screen instrument's MIDI check, which marks and sounds a played note and enters it. Each turn
  // takes one message.
  const bool to_dialog = IstAktivesFenster(Parameter::Window);
  do {
    if (to_dialog) {
      Parameter::MeldeMidiMessage();
    } else {
      const MidiMessageTyp m = MIDI::GetNextMessage();
      MonoChord::CheckFromExternesMidi(m.Typ, m.Note, m.Volume, right_held, AskedNow());
    }
  } while (MIDI::IsAnyMessage() > 0);
}

}  // namespace

void TimerTickt() {
  // Entries may queue further entries, start the next question or re-enable the control buttons.
  SoundTyp::CheckListe();
  PollMidiInput(CurrentPress().MausRechts != 0);
  IniClass::SaveWaiting();
  // Shown or not: a press where the hidden instrument lies still sounds and marks.
  if (AktInstrument != 0) {
    MonoChord::Check(CurrentPress(), AskedNow());
  } else {
    KlavierTyp::Check(CurrentPress(), AskedNow());
  }
  if (SpanPassed(SmilyTimer, MillisecondClock(), kSmilyMs)) SmilyState = 0;
  Malen();
  ApplyHeldBackRelease();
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

  // The theme's click handler takes a pending press; the latch is the frame's to set.
  bool taken = false;
  switch (SpielMode) {
    case 0:
      PapierText = LocalizeOnce(u"{{Phrase4}}");
      break;
    case 1:
      taken = Spiel_FindeIntervall(CurrentPress());
      break;
    case 2:
      taken = Spiel_FindeAkkord(CurrentPress());
      break;
    case 3:
      taken = Spiel_FindeMelodie(CurrentPress());
      break;
    default:
      break;
  }
  if (taken) TakePress();
  if (AlleButtonSichtbar == 1) DrawAllButtons(CurrentPress());
  if (InstrumentSichtbar == 1) {
    Smilys(SmilyState, SmilyTimer);
    // After the face is drawn: a click on it submits the entered answer.
    CheckSmily(CurrentPress());
    PianoDrawing::Draw();
    MonochordDrawing::Draw(ErsterTon);
  }
  // Every frame, whatever is shown: the score row draws nothing while no theme is chosen.
  TextPaperGame();
  DrawPunkte(
      SpielMode, EditMethode,
      {SpielerZeit, SpielerRichtig, SpielerFalsch, Punkte, PunkteAddier, Wahrscheinlichkeit, Moeglichkeiten});
  if (NotenSichtbar == 1) {
    StaffDrawing::Draw();
    Noten::ChangeOneAtMaus(CurrentPress(), AskedNow());
  }

  Flip();
  if (IstAktivesFenster(LektionenAssistent::Window)) LektionenAssistent::Malen();
}
