// The real program objects after the real start-up, on an X display (run under xvfb-run): event
// routing and the click latch, the menus in English and German, a language switch, the layout on
// resize, the first frame read back from the canvas, the sound queue and the MIDI poll driven by the
// real tick, the menus' hold on the queue and the sound output, and the ways the program ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/stream.h"
#include "event_loop.h"
#include "exercises/state.h"
#include "frame/mdi.h"
#include "frame/press.h"
#include "frame/program.h"
#include "frame/tick.h"
#include "in_process_program.h"
#include "lessons/wizard.h"
#include "platform/audio.h"
#include "platform/draw.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "platform/x11_driver.h"
#include "queue_messages.h"
#include "sound/clock.h"
#include "sound/devices_system.h"
#include "sound/midi.h"
#include "sound/output.h"
#include "sound/sound.h"
#include "test_home.h"
#include "views/buttons.h"
#include "views/face.h"
#include "views/paper.h"
#include "views/pictures.h"
#include "views/state.h"

namespace {

// The millisecond clock held at a value the test sets, so due times fall exactly; the ticks stay the
// real 20 Hz timer's.
class HeldClock {
 public:
  explicit HeldClock(int32_t start) : now(start) {
    SetMillisecondClockForTest([this] { return now; });
  }
  ~HeldClock() { SetMillisecondClockForTest({}); }
  HeldClock(const HeldClock&) = delete;
  HeldClock& operator=(const HeldClock&) = delete;

  int32_t now;
};

// One program per test process, started in a fresh home as on a first start. (CTest runs every test
// in a process of its own; run directly, the tests share one program and reset what they touch.)
class Program : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    home_ = StartProgramInProcess();
    ASSERT_NE(home_, nullptr) << "needs Xvfb";
  }

  void SetUp() override {
    if (AktSprache != 0) MDI::SwitchSprache(0);
    ChangeWindowTitle();
    ResetPressForTest();
    gui::ShowGadget(MDI::Window);
    gui::EnableGadget(MDI::Window);
    HandleUntilTrue([] { return AktivesFenster() == MDI::Window; });
  }

  static Text Menu(int slot) { return gui::GadgetText(MDI::Menus[slot]); }

  // Theme > Intervals until its first question is asked: the centre of an answer button it shows, in
  // canvas pixels.
  static void FirstQuestionsAnswerButton(int& x, int& y) {
    gui::ChooseMenu(MDI::Menus[MDI::MENU_INTERVALL]);
    ASSERT_TRUE(HandleUntilTrue([] { return SpielMode == 1 && FragePunkte == 10; }));
    ASSERT_TRUE(HandleUntilTrue([] { return ButtonTyp::FindeId(32)->Aktiv == 1; }));
    const ButtonTyp* answer = nullptr;
    for (const ButtonTyp& b : ButtonTyp::Liste)
      if (b.Id < 18 && b.Aktiv == 1 && b.Y >= 0) answer = &b;
    ASSERT_NE(answer, nullptr);
    x = AntwortButtonX + answer->X + answer->Breit / 2;
    y = answer->Y + answer->Hoch / 2;
  }

  static inline FreshHome* home_ = nullptr;
};

TEST_F(Program, FirstStartRecordsTheStartTimeAsTheOnlySetting) {
  std::string settings = ReadWholeFile(home_->UserFolder() + "Kelvo.Ini");
  EXPECT_TRUE(std::regex_match(settings, std::regex("\\[Allgemein\\]\r\nLastStart=\\d\\d [A-Z][a-z]{2} "
                                                    "\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n")))
      << settings;
}

TEST_F(Program, StartTimeUsesEnglishMonthsAndTwoDigitFields) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(StartTimeText(1772892309), u"07 Mar 2026 14:05:09");
  EXPECT_EQ(StartTimeText(0), u"01 Jan 1970 00:00:00");
}

TEST_F(Program, MainWindowStartsInEnglishWithTheTitleAndTheClientSize) {
  EXPECT_EQ(AktSprache, 0);
  EXPECT_EQ(gui::GadgetText(MDI::Window), u"KELVO Ear training 1.11");
  EXPECT_EQ(gui::GadgetWidth(MDI::Window), 990);
  EXPECT_EQ(gui::GadgetHeight(MDI::Window), 700);
  EXPECT_EQ(gui::GadgetWidth(MDI::Canvas), 990);
  EXPECT_EQ(gui::GadgetHeight(MDI::Canvas), 700);
  EXPECT_EQ(HellBalkenX, 640);
  EXPECT_EQ(AntwortButtonX, 790);
  EXPECT_EQ(SpielMode, 0);
  EXPECT_EQ(AktivesFenster(), MDI::Window);
}

// The hit tests of the buttons and the face answer without a picture, by sizes of their own: they are
// the sizes of the pictures the start-up loaded and draws.
TEST_F(Program, ButtonsAndTheFaceAreHitWhereTheirPicturesAreDrawn) {
  ASSERT_FALSE(ButtonTyp::Liste.empty());
  for (const ButtonTyp& b : ButtonTyp::Liste) {
    const Image* picture = b.IsAnswer() ? Button : ButtonHoch;
    ASSERT_NE(picture, nullptr) << b.Id;
    EXPECT_EQ(b.Breit, ImageWidth(picture)) << b.Id;
    EXPECT_EQ(b.Hoch, ImageHeight(picture)) << b.Id;
  }
  for (int face : {1, 2}) {
    ASSERT_NE(Smily[face], nullptr) << face;
    EXPECT_EQ(kSmilyBreit, ImageWidth(Smily[face])) << face;
    EXPECT_EQ(kSmilyHoch, ImageHeight(Smily[face])) << face;
  }
}

TEST_F(Program, MenusInEnglishThenGermanAndBackOnEveryLanguageSwitch) {
  struct Row {
    int slot;
    const char16_t* english;
    const char16_t* german;
  };
  const Row rows[] = {
      {MDI::MENU_FILE, u"File   ", u"Datei   "},
      {MDI::MENU_OPEN, u"Open                   ", u"Öffnen                   "},
      {MDI::MENU_CREATE, u"Create exercise                   ", u"Übung erstellen                   "},
      {MDI::MENU_EXIT, u"Exit", u"Beenden"},
      {MDI::MENU_SPIEL, u"Theme   ", u"Thema   "},
      {MDI::MENU_GRUPPE_INTERVALL, u"Intervals", u"Intervalle"},
      {MDI::MENU_INTERVALL, u"Listening", u"Hören"},
      {MDI::MENU_WIS_AKKORD, u"Dictation", u"Diktat"},
      {MDI::MENU_GRUPPE_AKKORD, u"Chords", u"Akkorde"},
      {MDI::MENU_MELODIE, u"Melody", u"Melodie"},
      {MDI::MENU_OPTI, u"Options   ", u"Optionen   "},
      {MDI::MENU_ABOUT, u"Info about Kelvo", u"Info über Kelvo"},
      {MDI::MENU_PARA, u"Parameter", u"Einstellungen"},
      {MDI::MENU_INTERNET, u"Homepage Veltrasson", u"Homepage Veltrasson"},
      {MDI::MENU_HELP, u"Help", u"Hilfe"},
  };
  for (const Row& r : rows) EXPECT_EQ(Menu(r.slot), r.english) << r.slot;

  MDI::SwitchSprache(1);
  for (const Row& r : rows) EXPECT_EQ(Menu(r.slot), r.german) << r.slot;
  // The title is a finished text: only ChangeWindowTitle brings the new language to it.
  EXPECT_EQ(gui::GadgetText(MDI::Window), u"KELVO Ear training 1.11");
  ChangeWindowTitle();
  EXPECT_EQ(gui::GadgetText(MDI::Window), u"KELVO Gehörbildung 1.11");

  // An empty slot shows English.
  MDI::SwitchSprache(7);
  for (const Row& r : rows) EXPECT_EQ(Menu(r.slot), r.english) << r.slot;
  MDI::SwitchSprache(0);
  for (const Row& r : rows) EXPECT_EQ(Menu(r.slot), r.english) << r.slot;
}

TEST_F(Program, MenuTreeHasItsIdsAndOpenAndCreateWaitForATheme) {
  auto items = gui::MenuChildren(MDI::Menus[MDI::MENU_FILE]);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_TRUE(gui::MenuIsSeparator(items[2]));
  EXPECT_EQ(gui::MenuId(MDI::Menus[MDI::MENU_GRUPPE_INTERVALL]), MDI::MENU_INTERVALL);
  EXPECT_EQ(gui::MenuId(MDI::Menus[MDI::MENU_GRUPPE_AKKORD]), MDI::MENU_AKKORD);
  EXPECT_TRUE(gui::MenuIsSubmenu(MDI::Menus[MDI::MENU_GRUPPE_AKKORD]));
  EXPECT_TRUE(gui::GadgetDisabled(MDI::Menus[MDI::MENU_OPEN]));
  EXPECT_TRUE(gui::GadgetDisabled(MDI::Menus[MDI::MENU_CREATE]));

  // A disabled item cannot be chosen.
  ClearEvents();
  gui::ChooseMenu(MDI::Menus[MDI::MENU_OPEN]);
  EXPECT_EQ(PollEvent().kind, EventKind::None);

  // Dictation: the playing field shows all but the answer buttons; Open and Create come alive.
  testing::internal::CaptureStdout();
  gui::ChooseMenu(MDI::Menus[MDI::MENU_WIS_INTERVALL]);
  ASSERT_TRUE(HandleUntil(EventKind::MenuAction));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "EVENT=22\n");
  EXPECT_EQ(FrageVorspielen, 0);
  EXPECT_EQ(AlleButtonSichtbar + DigitalSichtbar + InstrumentSichtbar + NotenSichtbar, 4);
  EXPECT_EQ(AntwortButtonSichtbar, 0);
  EXPECT_FALSE(gui::GadgetDisabled(MDI::Menus[MDI::MENU_OPEN]));
  EXPECT_FALSE(gui::GadgetDisabled(MDI::Menus[MDI::MENU_CREATE]));

  gui::ChooseMenu(MDI::Menus[MDI::MENU_AKKORD]);
  ASSERT_TRUE(HandleUntil(EventKind::MenuAction));
  EXPECT_EQ(AntwortButtonSichtbar, 1);

  // A language switch hides the field again, ends the theme and disables Open and Create.
  SpielMode = 2;
  MDI::SwitchSprache(1);
  EXPECT_EQ(AlleButtonSichtbar + AntwortButtonSichtbar + DigitalSichtbar + InstrumentSichtbar + NotenSichtbar,
            0);
  EXPECT_EQ(SpielMode, 0);
  EXPECT_TRUE(gui::GadgetDisabled(MDI::Menus[MDI::MENU_OPEN]));
}

// A control that cannot act is disabled: Options > Homepage in a build without an address, the
// wizard's Help button (no step has a help text). Starting a theme and switching the language keep
// them so.
TEST_F(Program, ControlsThatCannotActAreDisabled) {
  ASSERT_STREQ(kHomepage, "") << "this build has a homepage address";
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(gui::GadgetDisabled(MDI::Menus[MDI::MENU_INTERNET])) << round;
    EXPECT_TRUE(gui::GadgetDisabled(LektionenAssistent::Button[LektionenAssistent::BUT_HELP])) << round;
    EXPECT_FALSE(gui::GadgetDisabled(LektionenAssistent::Button[LektionenAssistent::BUT_OK])) << round;
    EXPECT_FALSE(gui::GadgetDisabled(MDI::Menus[MDI::MENU_HELP])) << round;
    gui::ChooseMenu(MDI::Menus[MDI::MENU_INTERVALL]);
    HandleEventsFor(50);
    MDI::SwitchSprache(1);
  }
}

TEST_F(Program, SwitchSomeMenusReadsEachListUpToItsFirstZero) {
  MDI::SwitchSomeMenus({MDI::MENU_HELP, 0, MDI::MENU_PARA}, {MDI::MENU_OPEN, 0, MDI::MENU_CREATE});
  EXPECT_TRUE(gui::GadgetDisabled(MDI::Menus[MDI::MENU_HELP]));
  EXPECT_FALSE(gui::GadgetDisabled(MDI::Menus[MDI::MENU_PARA]));
  EXPECT_FALSE(gui::GadgetDisabled(MDI::Menus[MDI::MENU_OPEN]));
  EXPECT_TRUE(gui::GadgetDisabled(MDI::Menus[MDI::MENU_CREATE]));
  MDI::SwitchSomeMenus({MDI::MENU_OPEN}, {MDI::MENU_HELP});
}

TEST_F(Program, ClickLatchAndMouseStateFollowTheRoutingTable) {
  gui::Gadget* canvas = MDI::Canvas;
  gui::Gadget* other = MDI::Window;  // any source that is not the main canvas
  struct Step {
    EventKind kind;
    gui::Gadget* source;
    int button;
    int links, rechts, hit;
  };
  const Step steps[] = {
      {EventKind::MouseDown, canvas, 3, 0, 0, 0},  // middle alone: no click
      {EventKind::MouseUp, canvas, 3, 0, 0, 0},
      {EventKind::MouseDown, canvas, 1, 1, 0, 1},  // left press latches
      {EventKind::MouseDown, canvas, 2, 1, 1, 1},  // a second press leaves the latch
      {EventKind::MouseUp, canvas, 2, 1, 0, 0},    // any release clears it
      {EventKind::MouseDown, other, 2, 1, 0, 0},   // a press elsewhere is not the main canvas's
      {EventKind::MouseDown, canvas, 3, 1, 0, 1},  // middle while another is held latches
      {EventKind::MouseUp, other, 1, 0, 0, 0},     // release anywhere clears
      {EventKind::MouseUp, canvas, 2, 0, 0, 0},
      {EventKind::MouseDown, canvas, 2, 0, 1, 1},  // right press latches like left
  };
  // Each step as a tick has seen it (a release before the first tick after its press waits for that
  // tick; see AQuickTapBetweenTwoTicksIsOneAnswer).
  for (const Step& s : steps) {
    HandleEvent({s.kind, s.source, s.button, 5, 5});
    ApplyHeldBackRelease();
    const Press press = CurrentPress();
    EXPECT_EQ(press.MausLinks, s.links) << static_cast<int>(s.kind) << " " << s.button;
    EXPECT_EQ(press.MausRechts, s.rechts) << static_cast<int>(s.kind) << " " << s.button;
    EXPECT_EQ(press.MausHit, s.hit) << static_cast<int>(s.kind) << " " << s.button;
  }
  // A taken click stays taken until the release.
  TakePress();
  EXPECT_EQ(CurrentPress().MausHit, 2);
  HandleEvent({EventKind::MouseDown, canvas, 1});
  EXPECT_EQ(CurrentPress().MausHit, 2);
  HandleEvent({EventKind::MouseUp, canvas, 1});
  EXPECT_EQ(CurrentPress().MausHit, 0);
}

TEST_F(Program, RealCanvasInputMovesTheMouseStateAndLatchesAClick) {
  ClearEvents();
  gui::UserMouse(MDI::Canvas, gui::MouseAction::Move, 0, 123, 456);
  gui::UserMouse(MDI::Canvas, gui::MouseAction::Press, 1, 123, 456);
  ASSERT_TRUE(HandleUntil(EventKind::MouseDown));
  EXPECT_EQ(CurrentPress().MausX, 123);
  EXPECT_EQ(CurrentPress().MausY, 456);
  EXPECT_EQ(CurrentPress().MausLinks, 1);
  EXPECT_EQ(CurrentPress().MausHit, 1);
  EXPECT_EQ(CurrentPress().Canvas, MDI::Canvas);
  // The ticks go on; with no theme nothing takes the click, so it waits for the release.
  ASSERT_TRUE(HandleUntil(EventKind::Timer));
  EXPECT_EQ(CurrentPress().MausHit, 1);
  gui::UserMouse(MDI::Canvas, gui::MouseAction::Release, 1, 123, 456);
  ASSERT_TRUE(HandleUntil(EventKind::MouseUp));
  EXPECT_EQ(CurrentPress().MausHit, 0);
  EXPECT_EQ(CurrentPress().MausLinks, 0);
}

TEST_F(Program, ControlActionsWhileTheMainWindowHasTheFocusChangeNothing) {
  ASSERT_EQ(AktivesFenster(), MDI::Window);
  int mode = SpielMode, hit = CurrentPress().MausHit;
  HandleEvent({EventKind::ControlAction, MDI::Canvas});
  HandleEvent({EventKind::ListSelect, MDI::Canvas});
  EXPECT_EQ(SpielMode, mode);
  EXPECT_EQ(CurrentPress().MausHit, hit);
}

TEST_F(Program, ClosingASecondaryWindowEnablesTheMainWindowAndHidesIt) {
  gui::Gadget* dialog = gui::CreateWindow(u"Dialog", 0, 0, 300, 200, MDI::Window,
                                          gui::kTitleBar | gui::kToolWindow | gui::kCenter);
  gui::DisableGadget(MDI::Window);
  HandleUntilTrue([&] { return AktivesFenster() == dialog; });
  EXPECT_EQ(AktivesFenster(), dialog);
  EXPECT_FALSE(IstAktivesFenster(nullptr));

  gui::CloseWindowBox(dialog);
  ASSERT_TRUE(HandleUntil(EventKind::WindowClose));
  EXPECT_FALSE(gui::GadgetDisabled(MDI::Window));
  EXPECT_TRUE(gui::GadgetHidden(dialog));
  HandleUntilTrue([] { return AktivesFenster() == MDI::Window; });
  EXPECT_EQ(AktivesFenster(), MDI::Window);
  gui::FreeGadget(dialog);
}

TEST_F(Program, WindowSpringsBackToItsMinimumSizeAndTheLayoutFollowsTheWidth) {
  struct Case {
    int w, h, expect_w, expect_h;
  };
  // The private display is 1024 high: a window within 100 px of that is moved up and cut to 924.
  const Case cases[] = {{800, 500, 990, 700},
                        {1100, 800, 1100, 800},
                        {1000, 600, 1000, 700},
                        {1000, 950, 1000, 924},
                        {990, 700, 990, 700}};
  for (const Case& c : cases) {
    gui::UserResizeWindow(MDI::Window, c.w, c.h);
    HandleUntilTrue([&] {
      return gui::GadgetWidth(MDI::Window) == c.expect_w && gui::GadgetHeight(MDI::Window) == c.expect_h &&
             gui::GadgetHeight(MDI::Canvas) == c.expect_h;
    });
    Handle(50);
    EXPECT_EQ(gui::GadgetWidth(MDI::Window), c.expect_w) << c.w << "x" << c.h;
    EXPECT_EQ(gui::GadgetHeight(MDI::Window), c.expect_h) << c.w << "x" << c.h;
    EXPECT_EQ(gui::GadgetWidth(MDI::Canvas), c.expect_w) << c.w << "x" << c.h;
    EXPECT_EQ(gui::GadgetHeight(MDI::Canvas), c.expect_h) << c.w << "x" << c.h;
    EXPECT_EQ(HellBalkenX, c.expect_w - 350);
    EXPECT_EQ(AntwortButtonX, c.expect_w - 200);
    if (c.expect_h == 924) {
      EXPECT_EQ(gui::GadgetX(MDI::Window), 50);
      EXPECT_EQ(gui::GadgetY(MDI::Window), 50);
    }
  }
}

TEST_F(Program, FirstFrameShowsTheBackgroundAndTheLightBar) {
  ASSERT_TRUE(HandleUntil(EventKind::Timer));
  Handle(100);
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(GrabCanvas(gui::CanvasGraphics(MDI::Canvas), w, h, pixels));
  ASSERT_EQ(w, 990);
  ASSERT_EQ(h, 700);
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
  const uint32_t background = 0x2C3758, bar = 0x404B6C;
  EXPECT_EQ(at(0, 0), background);
  EXPECT_EQ(at(639, 350), background);
  EXPECT_EQ(at(640, 0), bar);
  EXPECT_EQ(at(939, 699), bar);
  EXPECT_EQ(at(940, 350), background);
  EXPECT_EQ(at(989, 699), background);
}

// A touchpad tap sends press and release within one tick: the paint routine, which takes clicks, must
// still see it, once. One tap on an answer button is one answer, scored.
TEST_F(Program, AQuickTapBetweenTwoTicksIsOneAnswer) {
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(FirstQuestionsAnswerButton(x, y));
  const int answers = SpielerRichtig + SpielerFalsch;
  // The timer's events wait behind the tap: nothing runs between press and release.
  HandleUntil(EventKind::Timer);
  gui::UserMouse(MDI::Canvas, gui::MouseAction::Move, 0, x, y);
  gui::UserMouse(MDI::Canvas, gui::MouseAction::Press, 1, x, y);
  gui::UserMouse(MDI::Canvas, gui::MouseAction::Release, 1, x, y);
  for (Event e = PollEvent(); e.kind != EventKind::None; e = PollEvent())
    if (e.kind != EventKind::Timer) HandleEvent(e);
  EXPECT_EQ(CurrentPress().MausLinks, 1) << "the release waits for the tick";
  ASSERT_TRUE(HandleUntil(EventKind::Timer));
  EXPECT_EQ(SpielerRichtig + SpielerFalsch, answers + 1);
  EXPECT_EQ(CurrentPress().MausLinks, 0);
  EXPECT_EQ(CurrentPress().MausHit, 0);
  Handle(200);
  EXPECT_EQ(SpielerRichtig + SpielerFalsch, answers + 1) << "one tap, one answer";
}

// The paint routine runs every tick while the button stays down: the frame marks the press taken at
// the first, so a held press answers once, and a press that starts beside every button answers nothing
// when the mouse then slides onto one.
TEST_F(Program, AHeldPressIsTakenByTheFirstFrame) {
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(FirstQuestionsAnswerButton(x, y));
  const int answers = SpielerRichtig + SpielerFalsch;

  // Above the answer column, beside every button, then onto the answer button.
  gui::UserMouse(MDI::Canvas, gui::MouseAction::Move, 0, x, 5);
  gui::UserMouse(MDI::Canvas, gui::MouseAction::Press, 1, x, 5);
  Handle(150);
  gui::UserMouse(MDI::Canvas, gui::MouseAction::Move, 0, x, y);
  Handle(300);
  EXPECT_EQ(SpielerRichtig + SpielerFalsch, answers) << "slid onto the button: nothing";
  gui::UserMouse(MDI::Canvas, gui::MouseAction::Release, 1, x, y);
  Handle(100);

  // On the button, held.
  gui::UserMouse(MDI::Canvas, gui::MouseAction::Press, 1, x, y);
  Handle(300);
  EXPECT_EQ(SpielerRichtig + SpielerFalsch, answers + 1) << "held for several ticks: one answer";
  EXPECT_EQ(CurrentPress().MausHit, 2);
  gui::UserMouse(MDI::Canvas, gui::MouseAction::Release, 1, x, y);
  Handle(100);
}

TEST_F(Program, ChoosingAThemeShowsTheControlButtonsTheFaceAndThePaper) {
  gui::ChooseMenu(MDI::Menus[MDI::MENU_INTERVALL]);
  ASSERT_TRUE(HandleUntil(EventKind::MenuAction));
  ASSERT_TRUE(HandleUntil(EventKind::Timer));
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(GrabCanvas(gui::CanvasGraphics(MDI::Canvas), w, h, pixels));
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
  const uint32_t background = 0x2C3758, bar = 0x404B6C;
  // The five control buttons from x 40 in steps of 135, 126 x 88 from y 20; their labels are the
  // exercises' to set, "Next", "Help" and "Repeat" come with them.
  EXPECT_EQ(ButtonTyp::FindeId(32)->Text, u"Next");
  for (int x : {40, 175, 310, 445, 580}) {
    EXPECT_NE(at(x + 63, 20 + 80), background) << x;
    EXPECT_EQ(at(x - 1, 64), background) << x;
  }
  // The neutral face on the light bar, and the paper sheet.
  EXPECT_NE(at(HellBalkenX + 20 + 48, 140 + 48), bar);
  EXPECT_EQ(at(50, 280), 0xFFEBD7u);
  EXPECT_EQ(at(415, 477), 0xFFEBD7u);
  // Listening, in practise mode: lesson 1 ("2|3|4|5|6|7|") leaves the combined buttons 4 and 7, laid
  // out as two of seven rows from the bottom; button 1, not in the lesson, is parked above the canvas.
  EXPECT_EQ(AntwortButtonSichtbar, 1);
  EXPECT_EQ(ButtonTyp::FindeId(4)->Y, h - 230);
  EXPECT_EQ(ButtonTyp::FindeId(1)->Y, -200);
  MDI::SwitchSprache(0);
}

TEST_F(Program, TheScoreRowFollowsTheModeAndTheTickEndsTheFace) {
  HeldClock clock(ClockAdd(MillisecondClock(), 1000));
  gui::ChooseMenu(MDI::Menus[MDI::MENU_INTERVALL]);
  ASSERT_TRUE(HandleUntil(EventKind::MenuAction));
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  auto grab = [&] { return GrabCanvas(gui::CanvasGraphics(MDI::Canvas), w, h, pixels); };
  auto dark_field_at = [&](int x) {
    return (pixels[static_cast<size_t>(152) * w + x] & 0xFFFFFF) == 0x420101u;
  };
  // Lit segments (pure red) inside the field that starts at x.
  auto lit_in_field_at = [&](int x) {
    for (int y = 150; y < 216; ++y)
      for (int dx = 0; dx < 87; ++dx)
        if ((pixels[static_cast<size_t>(y) * w + x + dx] & 0xFFFFFF) == 0xFF0000u) return true;
    return false;
  };
  SpielMode = 1;
  EditMethode = 0;
  SpielerZeit = ClockAdd(clock.now, 30500);
  SpielerRichtig = 2;
  SpielerFalsch = 3;
  Wahrscheinlichkeit = 33;
  Moeglichkeiten = 12;
  SmilyState = 2;
  SmilyTimer = ClockAdd(clock.now, 100);
  TimerTickt();
  EXPECT_EQ(SmilyState, 2) << "the face shows until its time has passed";
  ASSERT_TRUE(grab());
  for (int x : {92, 211, 298, 385}) EXPECT_TRUE(dark_field_at(x)) << x;
  for (int x : {90, 209, 296}) EXPECT_TRUE(lit_in_field_at(x)) << "the score row shows a value at " << x;
  clock.now = ClockAdd(SmilyTimer, 1);
  TimerTickt();
  EXPECT_EQ(SmilyState, 0);

  // Adjust mode: the rating row keeps the first and third fields blank but framed, and shows the
  // rating and the possibilities in the second and fourth.
  EditMethode = 1;
  TimerTickt();
  ASSERT_TRUE(grab());
  for (int x : {92, 211, 298, 385}) EXPECT_TRUE(dark_field_at(x)) << x;
  EXPECT_FALSE(lit_in_field_at(90)) << "no seconds";
  EXPECT_TRUE(lit_in_field_at(209)) << "the rating";
  EXPECT_FALSE(lit_in_field_at(296)) << "no wrong answers";
  EXPECT_TRUE(lit_in_field_at(383)) << "the possibilities";
  SpielMode = 0;
  TimerTickt();
  ASSERT_TRUE(grab());
  EXPECT_FALSE(dark_field_at(92)) << "no theme, no score row";
  MDI::SwitchSprache(0);
}

TEST_F(Program, StartUpLoadsThePianoWhenNoInstrumentIsStored) {
  for (int i = 0; i < 99; ++i) EXPECT_EQ(static_cast<bool>(SoundTyp::Audio[i]), i < 37) << i;
  // The samples pass one by one through the temporary file, which keeps the last of them.
  std::string piano;
  ASSERT_TRUE(Stream::ReadBytes(DatenPfad + u"Piano36.ogg", piano));
  EXPECT_EQ(ReadWholeFile(home_->UserFolder() + "tempSounds/temp.ogg"), piano);
}

TEST_F(Program, TheTickCarriesOutQueueEntriesOnceTheClockHasPassedThem) {
  ASSERT_EQ(AudioViaMidi, 0);
  HeldClock clock(ClockAdd(MillisecondClock(), 1000));
  int enabled = 0;
  SoundQueueClient& program = *SoundTyp::Client;
  TestQueueClient& messages = InstallQueueMessages();
  messages.next_question = [&program] { program.NextQuestion(); };
  messages.enable_controls = [&] { ++enabled; };
  SoundTyp::SoundListe.clear();
  const int32_t due = ClockAdd(clock.now, 100);
  // MIDI note 60 for half a second, then the re-enable of the control buttons.
  SoundTyp::AddSound(due, 48, 1, 80, 500, 0, SoundChannel{}, 1.0f);
  SoundTyp::AddSound(due, 0, 0, 0, 0, SoundTyp::kEnableControls, SoundChannel{}, 1.0f);

  clock.now = due;  // due exactly now: waits for a later tick
  ASSERT_TRUE(HandleUntil(EventKind::Timer));
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(SoundTyp::SoundListe.size(), 2u);

  clock.now = ClockAdd(due, 1);
  ASSERT_TRUE(HandleUntil(EventKind::Timer));
  EXPECT_EQ(enabled, 1);
  // The note sounds on a channel of its own at 80/127; its 21 fade steps start at three quarters of
  // its length.
  ASSERT_EQ(SoundTyp::SoundListe.size(), 21u);
  const AudioChannel channel = DeviceChannel(SoundTyp::SoundListe.front().Channel);
  EXPECT_TRUE(AudioOut::IsPlaying(channel));
  EXPECT_NEAR(AudioOut::Volume(channel), 80.0 / 127.0, 1e-6);
  EXPECT_EQ(SoundTyp::SoundListe.front().Zeit, ClockAdd(due, 375));

  clock.now = ClockAdd(due, 396);  // the first two steps are due
  ASSERT_TRUE(HandleUntil(EventKind::Timer));
  EXPECT_EQ(SoundTyp::SoundListe.size(), 19u);
  EXPECT_NEAR(AudioOut::Volume(channel), 0.9 * 80.0 / 127.0, 1e-6);

  SoundTyp::Client.Install(program);
  SoundTyp::SoundListe.clear();
}

TEST_F(Program, ThemeMenuStartsTheThemeAndTheTickAsksItsFirstQuestion300MsLater) {
  HeldClock clock(ClockAdd(MillisecondClock(), 1000));
  SoundTyp::SoundListe.clear();
  gui::ChooseMenu(MDI::Menus[MDI::MENU_INTERVALL]);
  ASSERT_TRUE(HandleUntil(EventKind::MenuAction));
  EXPECT_EQ(SpielMode, 1);
  EXPECT_EQ(EditMethode, 0);
  EXPECT_EQ(ButtonTyp::FindeId(1)->Text, u"Unison");
  EXPECT_EQ(ButtonTyp::FindeId(17)->Loesung, u"12");
  EXPECT_EQ(AntwortButtonSichtbar, 1);
  ASSERT_EQ(SoundTyp::SoundListe.size(), 1u);
  EXPECT_EQ(SoundTyp::SoundListe.front().Message, SoundTyp::kNextQuestion);

  clock.now = ClockAdd(clock.now, 301);
  ASSERT_TRUE(HandleUntil(EventKind::Timer));
  EXPECT_EQ(PapierText, u"Define the interval you hear!");
  EXPECT_NE(ErsterTon, ZweiterTon);  // the lesson asks seconds and thirds
  // The question's message 5 brings the control buttons back 500 ms after it was chosen.
  ButtonTyp::FindeId(32)->Aktiv = 0;
  clock.now = ClockAdd(clock.now, 501);
  ASSERT_TRUE(HandleUntil(EventKind::Timer));
  EXPECT_EQ(ButtonTyp::FindeId(32)->Aktiv, 1);
  SoundTyp::SoundListe.clear();
}

TEST_F(Program, TheTickPollsMidiInputAtMostOncePerTenMilliseconds) {
  HeldClock clock(ClockAdd(MidiInTimer, 1000));  // well past the last poll
  const int32_t t = clock.now;
  struct Step {
    int32_t at, next_poll_after;
  };
  const Step steps[] = {{0, 10}, {5, 10}, {10, 10}, {11, 21}, {21, 21}, {40, 50}};
  for (const Step& s : steps) {
    clock.now = ClockAdd(t, s.at);
    TimerTickt();
    EXPECT_EQ(MidiInTimer, ClockAdd(t, s.next_poll_after)) << "tick at t + " << s.at;
  }
  // With sampled output and the settings dialog never opened, the polls make no MIDI client.
  EXPECT_EQ(MIDI::InStarted, 0);
  EXPECT_EQ(MIDI::IsAnyMessage(), 0);
}

// Open and Create drop the notes still to start; a theme start ends the last question altogether
// (its notes and its pending messages), keeps the endings of notes already sounding and queues its own
// first question; other choices keep everything.
TEST_F(Program, OpenCreateAndThemesDropTheWaitingNotesOtherMenuChoicesKeepThem) {
  using Left = std::vector<std::pair<int32_t, int32_t>>;  // length and message of each entry left
  struct Case {
    int id;
    Left left;
  };
  const Left all = {{500, 0}, {0, 0}, {0, SoundTyp::kEnableControls}, {250, SoundTyp::kNextQuestion}};
  const Left messages = {{0, 0}, {0, SoundTyp::kEnableControls}};
  const Left theme = {{0, 0}, {0, SoundTyp::kNextQuestion}};
  const Case cases[] = {{MDI::MENU_OPEN, messages},   {MDI::MENU_CREATE, messages},
                        {MDI::MENU_INTERVALL, theme}, {MDI::MENU_WIS_AKKORD, theme},
                        {MDI::MENU_PARA, all},        {99, all}};
  for (const Case& c : cases) {
    SoundTyp::SoundListe.clear();
    const int32_t later = ClockAdd(MillisecondClock(), 60000);
    SoundTyp::AddSound(later, 48, 1, 80, 500, 0, SoundChannel{}, 1.0f);  // a note start
    SoundTyp::AddSound(later, 48, 1, 0, 0, 0, SoundChannel{}, 0.5f);     // a fade step
    SoundTyp::AddSound(later, 0, 0, 0, 0, SoundTyp::kEnableControls, SoundChannel{}, 1.0f);
    SoundTyp::AddSound(later, 52, 1, 80, 250, SoundTyp::kNextQuestion, SoundChannel{}, 1.0f);
    testing::internal::CaptureStdout();
    HandleEvent({EventKind::MenuAction, MDI::Window, c.id});
    // Options > Settings goes on to open the dialog, which says more.
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.substr(0, said.find('\n') + 1), "EVENT=" + std::to_string(c.id) + "\n");
    Left left;
    for (const SoundTyp& e : SoundTyp::SoundListe) left.emplace_back(e.Lang, e.Message);
    EXPECT_EQ(left, c.left) << "menu id " << c.id;
  }
  SoundTyp::SoundListe.clear();
}

TEST_F(Program, EveryMenuChoiceAppliesTheSoundOutputOfTheSettingsEvenWithoutAMidiService) {
  HeldClock clock(ClockAdd(MillisecondClock(), 1000));
  SoundTyp::SoundListe.clear();
  xxxIni::Schreiben(u"MIDI", u"SignalOut", u"1");
  xxxIni::Schreiben(u"MIDI", u"MidiInstrument", u"40");
  testing::internal::CaptureStderr();
  HandleEvent({EventKind::MenuAction, MDI::Window, MDI::MENU_ABOUT});
  const int via_midi = AudioViaMidi;
  // A note now leaves over MIDI: its ending is one note-off entry, not a fade on a channel.
  const int32_t due = ClockAdd(clock.now, -1);
  SoundTyp::AddSound(due, 48, 1, 80, 500, 0, SoundChannel{}, 1.0f);
  const bool ticked = HandleUntil(EventKind::Timer);
  std::vector<SoundTyp> after(SoundTyp::SoundListe.begin(), SoundTyp::SoundListe.end());
  HandleEvent({EventKind::MenuAction, MDI::Window, MDI::MENU_HELP});
  const std::string said = testing::internal::GetCapturedStderr();

  xxxIni::Schreiben(u"MIDI", u"SignalOut", u"0");
  HandleEvent({EventKind::MenuAction, MDI::Window, MDI::MENU_ABOUT});
  EXPECT_EQ(AudioViaMidi, 0);
  SoundTyp::SoundListe.clear();

  EXPECT_EQ(via_midi, 1);
  ASSERT_TRUE(ticked);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].Zeit, ClockAdd(due, 500));
  EXPECT_EQ(after[0].Ton, 48);
  EXPECT_EQ(after[0].Volume, 0);
  EXPECT_FALSE(after[0].Channel);

  if (MIDI::OutStarted != 0) GTEST_SKIP() << "this machine has a MIDI service";
  // Both menu choices looked for a service again; the program says once that there is none.
  std::size_t count = 0;
  for (auto at = said.find("no MIDI service"); at != std::string::npos;
       at = said.find("no MIDI service", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << said;
  EXPECT_EQ(MIDI::InStarted, 0);
}

TEST_F(Program, ExitFromTheFileMenuEndsWithStatusZero) {
  EXPECT_EXIT(
      {
        gui::ChooseMenu(MDI::Menus[MDI::MENU_EXIT]);
        HandleUntil(EventKind::MenuAction);
        std::_Exit(3);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(Program, CloseBoxOfTheMainWindowEndsWithStatusZero) {
  EXPECT_EXIT(
      {
        gui::CloseWindowBox(MDI::Window);
        HandleUntil(EventKind::WindowClose);
        std::_Exit(3);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(Program, PlatformQuitCommandEndsWithStatusZero) {
  EXPECT_EXIT(
      {
        gui::RequestApplicationQuit();
        HandleUntil(EventKind::AppQuit);
        std::_Exit(3);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
