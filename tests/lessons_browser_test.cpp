// The lesson browser and the info window in the real program after the real start-up, on an X
// display (run under xvfb-run), with German active so that the full lesson set is in place: File >
// Open per theme, the level filter, picking a lesson (page rewritten and rendered), OK and the close
// box, Options > Info about and Help. The web engine must not start with the program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/stream.h"
#include "exercises/answers.h"
#include "exercises/state.h"
#include "frame/mdi.h"
#include "frame/program.h"
#include "in_process_program.h"
#include "lessons/browser.h"
#include "lessons/info.h"
#include "lessons/page.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "platform/list_box.h"
#include "platform/toggle_button.h"
#include "platform/web_view.h"
#include "platform/x11_driver.h"
#include "sound/clock.h"
#include "sound/sound.h"
#include "test_home.h"

namespace {

using B = LektionenBrowser;

class Pages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (home_) return;
    home_ = StartProgramInProcess();
    ASSERT_NE(home_, nullptr) << "needs Xvfb";
    engine_started_at_start_ = gui::WebEngineStarted();
  }

  void SetUp() override {
    if (AktSprache != 1) MDI::SwitchSprache(1);
    gui::EnableGadget(MDI::Window);
    gui::HideGadget(B::Window);
    gui::HideGadget(InfoFenster::Window);
    B::SuchLevel = 0;
    gui::SetRadioState(B::Button[B::BUT_ALL], true);
    gui::ShowGadget(MDI::Window);
    HandleUntilTrue([] { return AktivesFenster() == MDI::Window; });
  }

  // Runs the event loop for a while, every event handled as in the program; counts list selections.
  static void Handle(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      Event e = WaitEventFor(10);
      if (e.kind == EventKind::None) continue;
      if (e.kind == EventKind::ListSelect) ++list_selections_;
      if (e.source == awaited_) awaited_ = nullptr;
      HandleEvent(e);
    }
  }
  // Handles events until `done` holds, up to a limit far above any real need (a crowded machine
  // hands the focus over seconds late); whether it holds.
  template <class Condition>
  static bool HandleUntilTrue(Condition done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done() && std::chrono::steady_clock::now() < until) Handle(20);
    return done();
  }

  // Starts a theme from the Theme menu and opens File > Open.
  static void OpenBrowser(int menu, int mode) {
    gui::ChooseMenu(MDI::Menus[menu]);
    Handle(50);
    // The theme starters set the mode as they start the theme's first lesson.
    SpielMode = mode;
    gui::ChooseMenu(MDI::Menus[MDI::MENU_OPEN]);
    // The window system hands the focus over a moment later; the clicks that follow go by it.
    ASSERT_TRUE(HandleUntilTrue([] { return AktivesFenster() == B::Window; }));
  }
  // Clicks a button of the browser and handles events until the click's own event has been handled.
  static void Press(int slot) {
    awaited_ = B::Button[slot];
    if (slot == B::BUT_OK)
      gui::PressButton(B::Button[slot]);
    else
      gui::UserClickRadio(B::Button[slot]);
    ASSERT_TRUE(HandleUntilTrue([] { return awaited_ == nullptr; }));
    Handle(20);
  }
  // The page's text once it holds the needle (or the last text seen, after a wait far above any real
  // need). A finished load is not enough: on a crowded machine the page of an earlier pick may finish
  // only after the next pick began loading its own, and the engine tells nothing of a load it cut off.
  static Text TextShowing(gui::Gadget* view, const Text& needle) {
    Text shown;
    HandleUntilTrue([&] {
      shown = gui::HtmlViewPlainText(view);
      return shown.find(needle) != Text::npos;
    });
    return shown;
  }
  // Clicks an item and waits until the view reports the page loaded.
  static void Pick(int index) {
    int loads = gui::HtmlViewLoads(B::HtmlView);
    gui::UserClickListItem(B::ListBox, index);
    ASSERT_TRUE(HandleUntilTrue([loads] { return gui::HtmlViewLoads(B::HtmlView) > loads; }));
  }
  static int Items() { return gui::ListItemCount(B::ListBox); }
  static Text Lesson(int nr, const Text& key) {
    return IniClass::Lesen(AppPfad + u"Lektionen.ini", B::Sektion + IntToText(nr), key);
  }
  static std::string UserFile(const std::string& name) { return home_->UserFolder() + name; }

  static inline FreshHome* home_ = nullptr;
  static inline bool engine_started_at_start_ = true;
  static inline int list_selections_ = 0;
  static inline const gui::Gadget* awaited_ = nullptr;  // a control whose event Press waits for
};

TEST_F(Pages, StartingTheProgramBuildsThePageWindowsHiddenWithoutTheWebEngine) {
  EXPECT_FALSE(engine_started_at_start_);
  ASSERT_NE(B::Window, nullptr);
  ASSERT_NE(InfoFenster::Window, nullptr);
  EXPECT_TRUE(gui::GadgetHidden(B::Window));
  EXPECT_TRUE(gui::GadgetHidden(InfoFenster::Window));
  EXPECT_EQ(gui::GadgetText(B::Window), u"\u00DCbung wechseln ...");
  EXPECT_EQ(ReadWholeFile(UserFile("Lektionen.ini")),
            ReadWholeFile(KELVO_SOURCE_DIR "/data/LektionenVoll.ini.de"));
}

TEST_F(Pages, OpenWithoutAThemeShowsNothing) {
  SpielMode = 0;
  B::Show();
  Handle(50);
  EXPECT_TRUE(gui::GadgetHidden(B::Window));
  EXPECT_FALSE(gui::GadgetDisabled(MDI::Window));
}

TEST_F(Pages, OpenListsTheThemesLessonsAndTheLevelFilterNarrowsThem) {
  const struct {
    const char* what;
    int menu, mode;
    int all, beginners, moderates, experts;
  } cases[] = {
      {"intervals", MDI::MENU_INTERVALL, 1, 22, 7, 15, 11},
      {"chords", MDI::MENU_AKKORD, 2, 14, 5, 9, 6},
      {"melodies", MDI::MENU_MELODIE, 3, 24, 12, 18, 6},
  };
  for (const auto& c : cases) {
    OpenBrowser(c.menu, c.mode);
    EXPECT_TRUE(gui::GadgetDisabled(MDI::Window)) << c.what;
    EXPECT_EQ(gui::GadgetWidth(B::Window), 820) << c.what;
    EXPECT_EQ(gui::GadgetHeight(B::Window), 440) << c.what;
    EXPECT_EQ(Items(), c.all) << c.what;
    for (int i = 0; i < Items(); ++i) {
      EXPECT_EQ(gui::ListItemData(B::ListBox, i), IntToText(i + 1)) << c.what;
      EXPECT_EQ(gui::ListItemText(B::ListBox, i), u"\u2022 " + Lesson(i + 1, u"Name")) << c.what;
    }
    Press(B::BUT_ANF);
    EXPECT_EQ(Items(), c.beginners) << c.what;
    Press(B::BUT_FORT);
    EXPECT_EQ(Items(), c.moderates) << c.what;
    Press(B::BUT_EXP);
    EXPECT_EQ(Items(), c.experts) << c.what;
    Press(B::BUT_ALL);
    EXPECT_EQ(Items(), c.all) << c.what;
    Press(B::BUT_OK);
    EXPECT_TRUE(gui::GadgetHidden(B::Window)) << c.what;
  }
}

TEST_F(Pages, PickingALessonRewritesItsPageAndTheViewRendersIt) {
  OpenBrowser(MDI::MENU_INTERVALL, 1);
  std::filesystem::remove(UserFile("Lektion.html"));
  TasterZeile.clear();
  // The theme's own first question is in; whatever is asked from here on, the pick asked.
  ASSERT_TRUE(HandleUntilTrue([] { return QuestionAsked; }));
  QuestionAsked = false;
  FragePunkte = 0;
  Pick(4);
  EXPECT_EQ(LastLektionNr, 5);
  // The pick loads the lesson into the running exercise; its question waits for the field.
  EXPECT_EQ(TasterZeile, Lesson(5, u"Taster"));
  std::string expected;
  ASSERT_TRUE(LessonPageBytes(B::Sektion + u"5", expected));
  EXPECT_EQ(ReadWholeFile(UserFile("Lektion.html")), expected);
  EXPECT_TRUE(gui::HtmlViewLastLoadOk(B::HtmlView));
  EXPECT_EQ(gui::HtmlViewFile(B::HtmlView), Stream::ResolvePath(AppPfad + u"Lektion.html"));

  const Text shown = TextShowing(B::HtmlView, Lesson(5, u"Name"));
  EXPECT_NE(shown.find(Lesson(5, u"Name")), Text::npos) << ToUtf8(shown);
  EXPECT_NE(shown.find(u"\u00DCbung:"), Text::npos) << ToUtf8(shown);

  // Read back from the screen: the logo and the picture make the page far from blank.
  int w = 0, h = 0;
  auto painted = [&] {
    auto pixels = gui::GrabHtmlView(B::HtmlView, w, h);
    return std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0xFFFFFF; }) > 2000;
  };
  EXPECT_TRUE(HandleUntilTrue(painted));
  EXPECT_EQ(w, 430);
  EXPECT_EQ(h, 390);

  // A click on the lesson already selected is a pick as well.
  std::filesystem::remove(UserFile("Lektion.html"));
  Pick(4);
  EXPECT_EQ(ReadWholeFile(UserFile("Lektion.html")), expected);
}

// Picks sound nothing behind the browser: back on the field, by OK or by the close box, the last
// pick asks its first question, and the answer is judged against it. The close box without a pick
// keeps the question in play.
TEST_F(Pages, APickedLessonIsAskedBackOnTheFieldAndJudgedOnItsQuestion) {
  for (bool by_ok : {true, false}) {
    SCOPED_TRACE(by_ok ? "OK" : "the close box");
    OpenBrowser(MDI::MENU_INTERVALL, 1);
    ASSERT_TRUE(HandleUntilTrue([] { return QuestionAsked; }));
    Pick(2);
    Pick(4);
    EXPECT_FALSE(QuestionAsked) << "the old question is withdrawn";
    Handle(1000);
    EXPECT_FALSE(QuestionAsked) << "a pick asked a question behind the browser";
    for (const SoundTyp& s : SoundTyp::SoundListe) EXPECT_EQ(s.Ton, 0) << "a note queued behind the browser";

    if (by_ok) {
      Press(B::BUT_OK);
    } else {
      gui::CloseWindowBox(B::Window);
      ASSERT_TRUE(HandleUntilTrue([] { return gui::GadgetHidden(B::Window); }));
    }
    ASSERT_TRUE(HandleUntilTrue([] { return QuestionAsked && FragePunkte == 10; }));
    EXPECT_EQ(LastLektionNr, 5);
    EXPECT_EQ(TasterZeile, Lesson(5, u"Taster"));
    EXPECT_EQ(IntervallErlaubt[static_cast<std::size_t>(InterVall)], 1) << "an interval of the picked lesson";
    // Judged against the picked lesson's question: its own second note is right.
    EXPECT_FALSE(gui::GadgetDisabled(MDI::Window));
    const int right_before = SpielerRichtig;
    PianoLoestIntervall(ZweiterTon);
    EXPECT_EQ(SpielerRichtig, right_before + 1);
  }

  // Opened and closed without a pick: the question in play stays, and no new one comes.
  OpenBrowser(MDI::MENU_INTERVALL, 1);
  ASSERT_TRUE(HandleUntilTrue([] { return QuestionAsked; }));
  const int erster = ErsterTon, zweiter = ZweiterTon;
  FragePunkte = 7;
  gui::CloseWindowBox(B::Window);
  ASSERT_TRUE(HandleUntilTrue([] { return gui::GadgetHidden(B::Window); }));
  Handle(600);
  EXPECT_TRUE(QuestionAsked);
  EXPECT_EQ(FragePunkte, 7) << "a new question was asked";
  EXPECT_EQ(ErsterTon, erster);
  EXPECT_EQ(ZweiterTon, zweiter);
}

// What is highlighted is what the page shows and what OK starts: a filter that keeps the pick keeps
// it highlighted; one that hides it highlights its first lesson, whose page shows, while the running
// lesson stays until OK (the close box keeps it).
TEST_F(Pages, TheHighlightedLessonIsThePageShownAndTheLessonOkStarts) {
  for (bool by_ok : {true, false}) {
    SCOPED_TRACE(by_ok ? "closed by OK" : "closed by the close box");
    B::SuchLevel = 0;
    gui::SetRadioState(B::Button[B::BUT_ALL], true);
    OpenBrowser(MDI::MENU_INTERVALL, 1);
    int level3 = -1;
    for (int i = 0; i < Items() && level3 < 0; ++i)
      if (TextToInt(Lesson(i + 1, u"Level")) == 3) level3 = i;
    ASSERT_GE(level3, 0);
    Pick(level3);
    const int picked = LastLektionNr;
    const Text picked_taster = TasterZeile;
    EXPECT_EQ(picked_taster, Lesson(picked, u"Taster"));

    int selections = list_selections_;
    Press(B::BUT_FORT);
    EXPECT_EQ(gui::ListItemData(B::ListBox, gui::SelectedListItem(B::ListBox)), IntToText(picked));
    // Beginners go up to level 2: the pick is hidden.
    int loads = gui::HtmlViewLoads(B::HtmlView);
    Press(B::BUT_ANF);
    ASSERT_EQ(gui::SelectedListItem(B::ListBox), 0);
    const Text first = gui::ListItemData(B::ListBox, 0);
    ASSERT_NE(first, IntToText(picked));
    std::string expected;
    ASSERT_TRUE(LessonPageBytes(B::Sektion + first, expected));
    EXPECT_EQ(ReadWholeFile(UserFile("Lektion.html")), expected);
    ASSERT_TRUE(HandleUntilTrue([loads] { return gui::HtmlViewLoads(B::HtmlView) > loads; }));
    const Text name = Lesson(TextToInt(first), u"Name");
    EXPECT_NE(TextShowing(B::HtmlView, name).find(name), Text::npos);
    EXPECT_EQ(LastLektionNr, picked) << "the running lesson changed before OK";
    EXPECT_EQ(TasterZeile, picked_taster);
    Handle(200);
    EXPECT_EQ(list_selections_, selections) << "rebuilding reported a selection";

    if (by_ok) {
      Press(B::BUT_OK);
      EXPECT_EQ(LastLektionNr, TextToInt(first));
      EXPECT_EQ(TasterZeile, Lesson(TextToInt(first), u"Taster"));
    } else {
      gui::CloseWindowBox(B::Window);
      EXPECT_TRUE(HandleUntilTrue([] { return gui::GadgetHidden(B::Window); }));
      EXPECT_EQ(LastLektionNr, picked);
      EXPECT_EQ(TasterZeile, picked_taster);
    }
  }
}

// The first sets, which English and Czech students start with: each level filter lists the lessons
// of its levels in every theme.
TEST_F(Pages, EachLevelFilterListsLessonsOfTheFirstSets) {
  MDI::SwitchSprache(0);
  const Text lesson_file = AppPfad + u"Lektionen.ini";
  const struct {
    const char* what;
    int menu, mode;
    int all, beginners, moderates, experts;
  } cases[] = {
      {"intervals", MDI::MENU_INTERVALL, 1, 11, 4, 7, 4},
      {"chords", MDI::MENU_AKKORD, 2, 7, 3, 5, 3},
      {"melodies", MDI::MENU_MELODIE, 3, 7, 4, 4, 2},
  };
  for (const char* set : {"Lektionen.ini.en", "Lektionen.ini.de"}) {
    ASSERT_TRUE(Stream::SaveBytes(lesson_file, ReadWholeFile(std::string(KELVO_SOURCE_DIR "/data/") + set)));
    IniClass::UpdateIniFile(lesson_file);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(set) + ", " + c.what);
      B::SuchLevel = 0;
      gui::SetRadioState(B::Button[B::BUT_ALL], true);
      OpenBrowser(c.menu, c.mode);
      EXPECT_EQ(Items(), c.all);
      const std::pair<int, int> filters[] = {
          {B::BUT_ANF, c.beginners}, {B::BUT_FORT, c.moderates}, {B::BUT_EXP, c.experts}};
      for (auto [button, count] : filters) {
        Press(button);
        EXPECT_EQ(Items(), count) << "filter " << button;
      }
      Press(B::BUT_ALL);
      Press(B::BUT_OK);
    }
  }
}

// A lesson file with a name of a megabyte (damaged or hostile): the list shows its start, shortened,
// and the lessons around it as they are.
TEST_F(Pages, AHugeLessonNameIsListedShortened) {
  MDI::SwitchSprache(0);
  const Text lesson_file = AppPfad + u"Lektionen.ini";
  const std::string huge(1 << 20, 'x');
  ASSERT_TRUE(Stream::SaveBytes(lesson_file,
                                "[Intervall 1]\r\nName=Short\r\nTaster=2|3|\r\n"
                                "[Intervall 2]\r\nName=" +
                                    huge + "\r\nTaster=2|3|\r\n"));
  IniClass::UpdateIniFile(lesson_file);
  OpenBrowser(MDI::MENU_INTERVALL, 1);
  ASSERT_EQ(Items(), 2);
  EXPECT_EQ(gui::ListItemText(B::ListBox, 0), u"\u2022 Short");
  const Text shown = gui::ListItemText(B::ListBox, 1);
  EXPECT_LE(shown.size(), 200u);
  EXPECT_EQ(Left(shown, 12), u"\u2022 xxxxxxxxxx");
  EXPECT_EQ(Right(shown, 1), u"\u2026");
  Press(B::BUT_OK);
}

// A description that refreshes its own page (a hand-edited lesson file may hold any HTML): the page is
// loaded once when the browser opens and once per pick, however long it shows, and once the browser
// is closed nothing of it is loaded or even tried.
TEST_F(Pages, ASelfRefreshingLessonPageIsLoadedOncePerPickAndRestsOnceClosed) {
  MDI::SwitchSprache(0);
  const Text lesson_file = AppPfad + u"Lektionen.ini";
  ASSERT_TRUE(Stream::SaveBytes(lesson_file,
                                "[Intervall 1]\r\nName=Again\r\n"
                                "Beschreibung=<meta http-equiv=\"refresh\" content=\"0\">Again and again\r\n"
                                "Taster=2|3|\r\n"));
  IniClass::UpdateIniFile(lesson_file);
  const auto begun = [] { return gui::HtmlViewLoadsBegun(B::HtmlView); };
  const int at_open = begun();
  OpenBrowser(MDI::MENU_INTERVALL, 1);
  ASSERT_TRUE(HandleUntilTrue([&] { return begun() > at_open; }));
  Handle(3000);
  EXPECT_EQ(begun() - at_open, 1);
  const int at_pick = begun();
  Pick(0);
  Handle(3000);
  EXPECT_EQ(begun() - at_pick, 1);
  EXPECT_NE(TextShowing(B::HtmlView, u"Again and again").find(u"Again and again"), Text::npos);

  Press(B::BUT_OK);
  ASSERT_TRUE(gui::GadgetHidden(B::Window));
  const int asked = gui::HtmlViewNavigations(B::HtmlView), at_close = begun();
  Handle(3000);
  EXPECT_EQ(gui::HtmlViewNavigations(B::HtmlView), asked);
  EXPECT_EQ(begun(), at_close);
}

TEST_F(Pages, OkAndReturnRestartTheCountdownAndZeroTheCountersTheCloseBoxOnlyCloses) {
  int32_t now = 123456;
  SetMillisecondClockForTest([&now] { return now; });
  for (bool by_return : {false, true}) {
    OpenBrowser(MDI::MENU_AKKORD, 2);
    Punkte = 7;
    SpielerRichtig = 3;
    SpielerFalsch = 2;
    if (by_return) {
      gui::UserPressReturn(B::Window);
      Handle(50);
    } else {
      Press(B::BUT_OK);
    }
    EXPECT_EQ(SpielerZeit, 123456 + 306000);
    EXPECT_EQ(Punkte + SpielerRichtig + SpielerFalsch, 0);
    EXPECT_TRUE(gui::GadgetHidden(B::Window));
    EXPECT_FALSE(gui::GadgetDisabled(MDI::Window));
    EXPECT_TRUE(HandleUntilTrue([] { return AktivesFenster() == MDI::Window; }));
  }

  OpenBrowser(MDI::MENU_AKKORD, 2);
  SpielerZeit = 1;
  Punkte = 7;
  gui::CloseWindowBox(B::Window);
  EXPECT_TRUE(HandleUntilTrue([] { return gui::GadgetHidden(B::Window); }));
  EXPECT_FALSE(gui::GadgetDisabled(MDI::Window));
  EXPECT_EQ(SpielerZeit, 1);
  EXPECT_EQ(Punkte, 7);
  SetMillisecondClockForTest({});
}

// Each broken or hostile lesson file of tests/corpus/lessons as the student's: every theme starts from
// the Theme menu, File > Open lists what it can, the first lesson's page shows, OK closes; the file
// stays byte for byte (in English, whose start leaves the lesson file alone).
TEST_F(Pages, BrokenLessonFilesOpenInEveryThemeAndStayAsTheyWere) {
  MDI::SwitchSprache(0);
  const Text lesson_file = AppPfad + u"Lektionen.ini";
  for (const auto& entry : std::filesystem::directory_iterator(KELVO_SOURCE_DIR "/tests/corpus/lessons")) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = ReadWholeFile(entry.path().string());
    std::filesystem::remove(UserFile("Lektionen.ini"));
    ASSERT_TRUE(Stream::SaveBytes(lesson_file, bytes));
    IniClass::UpdateIniFile(lesson_file);
    for (auto [menu, mode] :
         {std::pair{MDI::MENU_INTERVALL, 1}, {MDI::MENU_AKKORD, 2}, {MDI::MENU_MELODIE, 3}}) {
      OpenBrowser(menu, mode);
      if (Items() > 0) Pick(0);
      Press(B::BUT_OK);
      EXPECT_TRUE(gui::GadgetHidden(B::Window));
    }
    EXPECT_TRUE(ReadWholeFile(UserFile("Lektionen.ini")) == bytes) << "the lesson file was changed";
  }
}

// Without the web engine module no page can show: the status bar says so once, and each page's
// place says so too, however often pages are asked for.
TEST_F(Pages, WithoutTheWebEngineModuleThePagesSaySoOnce) {
  if (gui::WebEngineStarted()) GTEST_SKIP() << "an earlier test of this process has loaded the module";
  gui::UseWebEngineModuleAt(home_->path() + "/nowhere/libkelvo_web_engine.so");
  testing::internal::CaptureStderr();
  OpenBrowser(MDI::MENU_INTERVALL, 1);
  gui::UserClickListItem(B::ListBox, 2);
  Handle(100);
  Press(B::BUT_OK);
  for (int menu : {MDI::MENU_ABOUT, MDI::MENU_HELP}) {
    gui::ChooseMenu(MDI::Menus[menu]);
    ASSERT_TRUE(HandleUntilTrue([] { return AktivesFenster() == InfoFenster::Window; }));
    gui::PressButton(InfoFenster::Button[InfoFenster::BUT_OK]);
    ASSERT_TRUE(HandleUntilTrue([] { return gui::GadgetHidden(InfoFenster::Window); }));
  }
  const std::string said = testing::internal::GetCapturedStderr();
  std::size_t lines = 0;
  std::istringstream in(said);
  for (std::string line; std::getline(in, line);) lines += line.find("web engine") != std::string::npos;
  EXPECT_EQ(lines, 1u) << said;
  EXPECT_NE(gui::StatusBarText(MDI::Window).find(u"libkelvo_web_engine.so"), Text::npos);
  EXPECT_NE(gui::HtmlViewNotice(B::HtmlView).find(u"libkelvo_web_engine.so"), Text::npos);
  EXPECT_NE(gui::HtmlViewNotice(InfoFenster::HtmlView).find(u"libkelvo_web_engine.so"), Text::npos);
  EXPECT_FALSE(gui::WebEngineStarted());
}

TEST_F(Pages, InfoAboutShowsTheLocalisedInfoPageAndHelpTheManual) {
  std::filesystem::remove(UserFile("info.html"));
  gui::ChooseMenu(MDI::Menus[MDI::MENU_ABOUT]);
  ASSERT_TRUE(HandleUntilTrue([] { return gui::HtmlViewLoads(InfoFenster::HtmlView) > 0; }));
  ASSERT_TRUE(HandleUntilTrue([] { return AktivesFenster() == InfoFenster::Window; }));
  EXPECT_FALSE(gui::GadgetHidden(InfoFenster::Window));
  EXPECT_TRUE(gui::GadgetDisabled(MDI::Window));
  EXPECT_EQ(InfoFenster::WasIstZuSehen, 0);
  EXPECT_TRUE(gui::HtmlViewLastLoadOk(InfoFenster::HtmlView));
  Text shown = gui::HtmlViewPlainText(InfoFenster::HtmlView);
  EXPECT_NE(shown.find(Localize(u"{{Ear training}}")), Text::npos) << ToUtf8(shown);
  EXPECT_NE(shown.find(u"Geh\u00F6rbildung"), Text::npos) << ToUtf8(shown);
  std::string page = ReadWholeFile(Stream::ResolvePath(AppPfad + u"info.html"));
  EXPECT_NE(page.find("Geh\xC3\xB6rbildung"), std::string::npos);
  EXPECT_NE(page.find("</html>\r\n"), std::string::npos);

  gui::PressButton(InfoFenster::Button[InfoFenster::BUT_OK]);
  EXPECT_TRUE(HandleUntilTrue([] { return gui::GadgetHidden(InfoFenster::Window); }));
  EXPECT_FALSE(gui::GadgetDisabled(MDI::Window));

  std::filesystem::remove(Stream::ResolvePath(AppPfad + u"info.html"));
  int loads = gui::HtmlViewLoads(InfoFenster::HtmlView);
  gui::ChooseMenu(MDI::Menus[MDI::MENU_HELP]);
  ASSERT_TRUE(HandleUntilTrue([loads] { return gui::HtmlViewLoads(InfoFenster::HtmlView) > loads; }));
  ASSERT_TRUE(HandleUntilTrue([] { return AktivesFenster() == InfoFenster::Window; }));
  EXPECT_EQ(gui::HtmlViewFile(InfoFenster::HtmlView), UserFile("Anleitung.html"));
  EXPECT_NE(gui::HtmlViewPlainText(InfoFenster::HtmlView).find(u"Kelvo \u2013 ear training"), Text::npos);
  EXPECT_TRUE(Stream::CanOpen(AppPfad + u"Info.html")) << "Help writes the info page too";
  gui::UserPressReturn(InfoFenster::Window);
  EXPECT_TRUE(HandleUntilTrue([] { return gui::GadgetHidden(InfoFenster::Window); }));
}

}  // namespace
