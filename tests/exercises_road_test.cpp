// A student's road through the real program on a private X display, in a fresh home with a small
// lesson file of the test's own: every click is a mouse event given to the real canvas and handled
// by the real event loop, tick and paint routine, on the real clock. The program plays through
// OpenAL Soft's wave writer, and a keyboard peer on a private JACK server (tests/run_with_jack.sh)
// plays into its MIDI input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ini.h"
#include "core/stream.h"
#include "core/text.h"
#include "exercises/lesson.h"
#include "exercises/state.h"
#include "frame/mdi.h"
#include "frame/program.h"
#include "platform/audio.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "platform/midi_port.h"
#include "platform/x11_driver.h"
#include "program_with_keyboard.h"
#include "settings/parameter.h"
#include "sound/clock.h"
#include "sound/midi.h"
#include "sound/sound.h"
#include "views/buttons.h"
#include "views/face.h"
#include "views/klavier.h"
#include "views/noten.h"
#include "views/state.h"
#include "wave_analysis.h"

namespace {

// C as the only first note, E and G above it: intervals of 4 (button 6) and 7 (button 10), the major
// triad (button 1) on C, and melodies of three notes in steps of 3 and 4.
constexpr char kLessons[] =
    "[Intervall 1]\r\nName=Road\r\nTaster=|6|10|\r\nScala1=0\r\nScala2=0\r\nScala3=0|4|7\r\nRichtung=0\r\n"
    "[Akkord 1]\r\nName=Road\r\nTaster=|1|\r\nScala1=0\r\nScala2=0\r\nScala3=0|4|7\r\nRichtung=0\r\n"
    "[Melodie 1]\r\nName=Road\r\nTaster=|5|6|\r\nScala1=0\r\nScala2=0\r\nScala3=0|4|7\r\nAnzahl=3\r\n";

class Road : public ProgramWithKeyboard {
 protected:
  static void SetUpTestSuite() {
    StartOnce("KelvoPlayer");
    if (!home_) return;
    std::ofstream(ToUtf8(LektionenDatei()), std::ios::binary) << kLessons;
    IniClass::Liste.clear();
    Handle(300);
  }
  static int AnswerButton() { return InterVall == 4 ? 6 : 10; }
  static int WrongButton() { return InterVall == 4 ? 10 : 6; }
};

// Relative pitches of the first notes heard in the recording so far.
std::vector<int> HeardPitches(const std::string& wav, std::size_t count) {
  const std::optional<Recording> rec = ReadWave(wav);
  EXPECT_TRUE(rec) << "no recording at " << wav;
  if (!rec) return {};
  std::vector<int> pitches;
  for (std::size_t at : Onsets(rec->samples)) {
    if (pitches.size() == count) break;
    const double hz = Fundamental(rec->samples, at + kRate * 30 / 1000, kRate * 150 / 1000);
    pitches.push_back(static_cast<int>(MidiOfFrequency(hz) + 0.5) - 48);
  }
  return pitches;
}

TEST_F(Road, IntervalsByButtonAndKeyboardThenAChordOnTheStaffAndAMelodyFromMidi) {
  gui::ChooseMenu(MDI::Menus[MDI::MENU_INTERVALL]);
  ASSERT_TRUE(
      Await([] { return SpielMode == 1 && FragePunkte == 10 && ButtonTyp::FindeId(32)->Aktiv == 1; }));
  ASSERT_EQ(ErsterTon, 12);
  ASSERT_TRUE(InterVall == 4 || InterVall == 7);
  Handle(1000);  // the question plays out
  EXPECT_EQ(HeardPitches(wav_, 2), (std::vector<int>{ErsterTon, ZweiterTon})) << "the question heard";

  // Right with a button: the laughing face, ten credits counted in, the next question 2 s later.
  const int credits = Punkte;
  ClickButton(AnswerButton());
  EXPECT_EQ(SmilyState, 1);
  EXPECT_EQ(SpielerRichtig, 1);
  EXPECT_EQ(FragePunkte, 0);
  EXPECT_EQ(ButtonTyp::FindeId(32)->Aktiv, 0);
  int next_questions = 0;
  for (const SoundTyp& e : SoundTyp::SoundListe) {
    if (e.Message != SoundTyp::kNextQuestion) continue;
    ++next_questions;
    // Due 2000 ms after the click, which lies the click's own frames in the past by now.
    const int32_t left = ClockDifference(e.Zeit, MillisecondClock());
    EXPECT_GT(left, 1000);
    EXPECT_LE(left, 2000);
  }
  EXPECT_EQ(next_questions, 1);
  EXPECT_TRUE(Await([credits] { return Punkte == credits + 10; }));
  ASSERT_TRUE(Await([] { return FragePunkte == 10 && ButtonTyp::FindeId(32)->Aktiv == 1; }));

  // Wrong: the sad face and five credits gone.
  ClickButton(WrongButton());
  EXPECT_EQ(SmilyState, 2);
  EXPECT_EQ(SpielerFalsch, 1);
  EXPECT_TRUE(Await([credits] { return Punkte == credits + 5; }));

  // A right click only plays the answer: one credit.
  SoundTyp::SoundListe.clear();
  ClickButton(AnswerButton(), 2);
  EXPECT_EQ(SpielerFalsch + SpielerRichtig, 2);
  EXPECT_FALSE(SoundTyp::SoundListe.empty());
  EXPECT_TRUE(Await([credits] { return Punkte == credits + 4; }));

  // The interval on the keyboard, confirmed on the face.
  PressKey(ZweiterTon);
  EXPECT_EQ(KlavierTyp::Marks[1], ZweiterTon);
  ClickFace();
  EXPECT_EQ(SmilyState, 1);
  EXPECT_EQ(SpielerRichtig, 2);

  // A chord written on the staff, confirmed on the face.
  gui::ChooseMenu(MDI::Menus[MDI::MENU_AKKORD]);
  ASSERT_TRUE(
      Await([] { return SpielMode == 2 && FragePunkte == 10 && ButtonTyp::FindeId(32)->Aktiv == 1; }));
  ASSERT_EQ(Noten::Liste.size(), 4u);
  WriteNote(1, ZweiterTon);
  WriteNote(2, DritterTon);
  EXPECT_EQ(KlavierTyp::Marks[1], ZweiterTon);
  EXPECT_EQ(KlavierTyp::Marks[2], DritterTon);
  ClickFace();
  EXPECT_EQ(SmilyState, 1);
  EXPECT_EQ(SpielerRichtig, 1);

  // A melody played in on a MIDI keyboard, confirmed on the face.
  gui::ChooseMenu(MDI::Menus[MDI::MENU_MELODIE]);
  ASSERT_TRUE(Await([] { return SpielMode == 3 && FragePunkte == 10; }));
  ASSERT_EQ(AnzahlNoten, 3);
  // The student opens Options > Parameter once, which starts the MIDI service, and closes it.
  gui::ChooseMenu(MDI::Menus[MDI::MENU_PARA]);
  ASSERT_TRUE(Await([] { return Parameter::Window && AktivesFenster() == Parameter::Window; }));
  gui::CloseWindowBox(Parameter::Window);
  ASSERT_TRUE(Await([] { return gui::GadgetHidden(Parameter::Window); }));
  ASSERT_TRUE(Await([] { return MIDI::InStarted == 3; })) << "the program's MIDI input open on the keyboard";
  Handle(300);  // JACK connects the port within a few of its cycles
  for (int i = 0; i < AnzahlNoten; ++i) {
    SCOPED_TRACE(testing::Message() << "melody note " << i);
    const uint8_t note_on[] = {0x90, static_cast<uint8_t>(Melodie[static_cast<std::size_t>(i)] + 48), 90};
    keys_->Send(note_on, sizeof note_on);
    const int entered = i;
    ASSERT_TRUE(Await([entered] { return Noten::WoCheck == (entered + 1) % AnzahlNoten; }));
  }
  ClickFace();
  EXPECT_EQ(SmilyState, 1);
  EXPECT_EQ(SpielerRichtig, 1);
}

}  // namespace
