// A student's road through the real program on a private X display, in a fresh home with a small
// lesson file of the test's own: every click is a mouse event given to the real canvas and handled
// by the real event loop, tick and paint routine, on the real clock.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/ini.h"
#include "core/text.h"
#include "exercises/lesson.h"
#include "exercises/state.h"
#include "frame/mdi.h"
#include "in_process_program.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "sound/midi.h"
#include "sound/sound.h"
#include "views/buttons.h"
#include "views/face.h"
#include "views/klavier.h"
#include "views/noten.h"
#include "views/state.h"

namespace {

// C as the only first note, E and G above it: intervals of 4 (button 6) and 7 (button 10), the major
// triad (button 1) on C, and melodies of three notes in steps of 3 and 4.
constexpr char kLessons[] =
    "[Intervall 1]\r\nName=Road\r\nTaster=|6|10|\r\nScala1=0\r\nScala2=0\r\nScala3=0|4|7\r\nRichtung=0\r\n"
    "[Akkord 1]\r\nName=Road\r\nTaster=|1|\r\nScala1=0\r\nScala2=0\r\nScala3=0|4|7\r\nRichtung=0\r\n"
    "[Melodie 1]\r\nName=Road\r\nTaster=|5|6|\r\nScala1=0\r\nScala2=0\r\nScala3=0|4|7\r\nAnzahl=3\r\n";

class Road : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = StartProgramInProcess();
    ASSERT_NE(home_, nullptr) << "needs Xvfb";
    std::ofstream(ToUtf8(LektionenDatei()), std::ios::binary) << kLessons;
    IniClass::Liste.clear();
  }
  static void Handle(int ms) { HandleEventsFor(ms); }
  // Until the condition holds, at most five seconds; true when it holds.
  template <class Condition>
  static bool Await(Condition done) {
    for (int waited = 0; waited < 5000 && !done(); waited += 50) Handle(50);
    return done();
  }
  static void Click(int x, int y, int button = 1) {
    gui::UserMouse(MDI::Canvas, gui::MouseAction::Move, 0, x, y);
    gui::UserMouse(MDI::Canvas, gui::MouseAction::Press, button, x, y);
    Handle(150);
    gui::UserMouse(MDI::Canvas, gui::MouseAction::Release, button, x, y);
    Handle(100);
  }
  static void ClickButton(int id, int button = 1) {
    const ButtonTyp* b = ButtonTyp::FindeId(id);
    ASSERT_NE(b, nullptr);
    Click(b->X + (id < 18 ? AntwortButtonX : 0) + b->Breit / 2, b->Y + b->Hoch / 2, button);
  }
  static void ClickFace() { Click(SmilyX() + 40, kSmilyY + 40); }
  static void PressKey(int r) {
    const KlavierTyp* k = KlavierTyp::KeyOf(r);
    ASSERT_NE(k, nullptr);
    Click(KlavierTyp::TastaturX + 3 + 21 * k->X + (k->Typ == 2 ? k->Xadd + 7 : 10),
          KlavierTyp::TastaturY + (k->Typ == 2 ? 100 : 150));
  }
  // Staff note k (from 0) dragged to pitch p with the first spelling of its pitch class.
  static void WriteNote(int k, int p) {
    int j = 0;
    while (Noten::Chroma[static_cast<std::size_t>(j)].Midi != p % 12) ++j;
    const int row = 17 * (p / 12) + j;
    const int above = 4 * (row - 17) + (row >= 17 ? 1 : -1);
    Click(Noten::NotenX + Noten::Liste[static_cast<std::size_t>(k)].X + Noten::NotenBreit / 6,
          Noten::NotenY + 170 - above);
  }
  static int AnswerButton() { return InterVall == 4 ? 6 : 10; }
  static int WrongButton() { return InterVall == 4 ? 10 : 6; }

  static inline FreshHome* home_ = nullptr;
};

TEST_F(Road, IntervalsByButtonAndKeyboardThenAChordOnTheStaffAndAMelodyFromMidi) {
  gui::ChooseMenu(MDI::Menus[MDI::MENU_INTERVALL]);
  ASSERT_TRUE(
      Await([] { return SpielMode == 1 && FragePunkte == 10 && ButtonTyp::FindeId(32)->Aktiv == 1; }));
  ASSERT_EQ(ErsterTon, 12);
  ASSERT_TRUE(InterVall == 4 || InterVall == 7);

  // Right with a button: the laughing face, ten credits counted in, the next question 2 s later.
  const int credits = Punkte;
  ClickButton(AnswerButton());
  EXPECT_EQ(SmilyState, 1);
  EXPECT_EQ(SpielerRichtig, 1);
  EXPECT_EQ(FragePunkte, 0);
  EXPECT_EQ(ButtonTyp::FindeId(32)->Aktiv, 0);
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
  for (int i = 0; i < AnzahlNoten; ++i) {
    MIDI::InMessages.push_back({9, 0, Melodie[static_cast<std::size_t>(i)] + 48, 90});
    ASSERT_TRUE(Await([] { return MIDI::InMessages.empty(); }));
  }
  ClickFace();
  EXPECT_EQ(SmilyState, 1);
  EXPECT_EQ(SpielerRichtig, 1);
}

}  // namespace
