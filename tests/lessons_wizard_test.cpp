// The lesson wizard on the real program objects after the real start-up, on an X display (run under
// xvfb-run): opened from the File menu, driven by presses on its canvas, typed and pasted text and
// its Continue and Back buttons, saving into the user's lesson file; its canvas read back; the hit
// tests of the key pictures and the button grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/stream.h"
#include "exercises/control.h"
#include "exercises/lesson.h"
#include "exercises/state.h"
#include "frame/mdi.h"
#include "frame/press.h"
#include "frame/program.h"
#include "in_process_program.h"
#include "lessons/browser.h"
#include "lessons/page.h"
#include "lessons/wizard.h"
#include "melody_steps.h"
#include "patience.h"
#include "platform/draw.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "platform/list_box.h"
#include "platform/toggle_button.h"
#include "slow_writer.h"
#include "sound/clock.h"
#include "sound/sound.h"
#include "test_home.h"
#include "views/buttons.h"
#include "views/klavier.h"
#include "views/noten.h"

namespace {

const Text kAllKeys = u"0|1|2|3|4|5|6|7|8|9|10|11";

std::string Latin1(const Text& text) {
  std::string bytes;
  for (char16_t c : text) bytes += static_cast<char>(c);
  return bytes;
}

// The file holds the text before, saved whole, and the section after it, byte for byte.
void ExpectAppended(const std::string& file, const std::string& before, const std::string& section) {
  const std::string kept = Latin1(Stream::DecodeText(before));
  ASSERT_GE(file.size(), kept.size());
  EXPECT_TRUE(file.compare(0, kept.size(), kept) == 0) << "the lessons before changed";
  EXPECT_EQ(file.substr(kept.size()), section);
}

std::string FullGermanSet() {
  return ReadWholeFile(std::string(KELVO_SOURCE_DIR) + "/data/LektionenVoll.ini.de");
}

class Wizard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (home_) return;
    home_ = StartProgramInProcess();
    ASSERT_NE(home_, nullptr) << "needs Xvfb";
    // Held from here on, so a cross-fade ends when the test says and not when a slow display gets
    // there.
    now_ = MillisecondClock();
    SetMillisecondClockForTest([] { return now_; });
  }

  void SetUp() override {
    if (AktSprache != 0) MDI::SwitchSprache(0);
    if (!gui::GadgetHidden(LektionenAssistent::Window)) gui::CloseWindowBox(LektionenAssistent::Window);
    Handle(50);
    gui::ShowGadget(MDI::Window);
    gui::EnableGadget(MDI::Window);
    LektionenAssistent::NameBox->SetText(u"");
    LektionenAssistent::TextBox->SetText(u"");
    IntervallNamen.fill(u"");
    HandleUntilTrue([] { return AktivesFenster() == MDI::Window; });
  }

  static void Handle(int ms) { HandleEventsFor(ms); }
  // Runs the event loop until the condition holds; true when it holds.
  template <class Condition>
  static bool HandleUntilTrue(Condition done) {
    for (int waited = 0; waited < kPatientWaitMs && !done(); waited += 20) Handle(20);
    return done();
  }

  static std::string LessonFilePath() { return home_->UserFolder() + "Lektionen.ini"; }
  static std::string LessonFile() { return ReadWholeFile(LessonFilePath()); }
  // The user's lesson file replaced behind the program's back, its cached copy dropped.
  static void PutLessonFile(const std::string& bytes) {
    std::ofstream(LessonFilePath(), std::ios::binary) << bytes;
    IniClass::UpdateIniFile(LektionenDatei());
  }

  // File > Create exercise with theme `was` in play, as the student reaches it.
  static void OpenWizard(int was) {
    gui::ChooseMenu(MDI::Menus[was == 1   ? MDI::MENU_INTERVALL
                               : was == 2 ? MDI::MENU_AKKORD
                                          : MDI::MENU_MELODIE]);
    Handle(50);
    SpielMode = was;
    gui::ChooseMenu(MDI::Menus[MDI::MENU_CREATE]);
    ASSERT_TRUE(HandleUntilTrue([] { return AktivesFenster() == LektionenAssistent::Window; }));
    // The first paint measures the font the option lines are counted in.
    Handle(100);
  }
  static void Press(gui::Gadget* button) {
    const int step = AssiStep;
    const Text text = AssiText.PText;
    gui::PressButton(button);
    HandleUntilTrue([&] { return AssiStep != step || AssiText.PText != text; });
    Handle(60);
  }
  static void Continue(int times = 1) {
    for (int i = 0; i < times; ++i) Press(LektionenAssistent::Button[LektionenAssistent::BUT_OK]);
  }
  static void Back() { Press(LektionenAssistent::Button[LektionenAssistent::BUT_BACK]); }
  // An interval lesson with every default, named `name`, up to the step that saves it.
  static void ToTheSaveStep(const Text& name) {
    OpenWizard(1);
    Continue(5);
    ASSERT_EQ(AssiStep, 40);
    LektionenAssistent::NameBox->SetText(name);
    Continue(3);
    ASSERT_EQ(AssiStep, 60);
  }
  // A press and release at canvas x, y with no mouse move before it.
  static void Click(int x, int y) {
    gui::UserMouse(LektionenAssistent::Canvas, gui::MouseAction::Press, 1, x, y);
    gui::UserMouse(LektionenAssistent::Canvas, gui::MouseAction::Release, 1, x, y);
    Handle(60);
  }
  static void ClickLine(int line) { Click(60, AssiText.GiveY(line)); }

  static void Ticks(int n) {
    for (int ticks = 0; ticks < n;)
      for (Event e = WaitEventFor(20); e.kind != EventKind::None; e = PollEvent()) {
        HandleEvent(e);
        if (e.kind == EventKind::Timer) ++ticks;
      }
  }
  // A tick paints and so starts the cross-fade of a changed text; a text changed during a fade
  // fades in only after it. So: paint, move the clock past the fade, three times over, then paint
  // the settled picture.
  static void Settle() {
    for (int fade = 0; fade < 3; ++fade) {
      Ticks(1);
      now_ += 600;
    }
    Ticks(2);
  }

  // File > Open for theme `was` with the level filter `level` clicked (every level by default): the
  // list's texts; the browser closed again.
  static std::vector<Text> BrowserList(int was, int level = LektionenBrowser::BUT_ALL) {
    SpielMode = was;
    gui::ChooseMenu(MDI::Menus[MDI::MENU_OPEN]);
    EXPECT_TRUE(HandleUntilTrue([] { return AktivesFenster() == LektionenBrowser::Window; }))
        << "File > Open";
    gui::UserClickRadio(LektionenBrowser::Button[level]);
    Handle(100);
    std::vector<Text> items;
    for (int i = 0; i < gui::ListItemCount(LektionenBrowser::ListBox); ++i)
      items.push_back(gui::ListItemText(LektionenBrowser::ListBox, i));
    gui::CloseWindowBox(LektionenBrowser::Window);
    HandleUntilTrue([] { return gui::GadgetHidden(LektionenBrowser::Window); });
    return items;
  }
  static ::testing::AssertionResult Listed(int was, const Text& name, int level = LektionenBrowser::BUT_ALL) {
    const std::vector<Text> items = BrowserList(was, level);
    if (std::find(items.begin(), items.end(), u"\u2022 " + name) != items.end())
      return ::testing::AssertionSuccess();
    std::string listed;
    for (const Text& item : items) listed += " \"" + ToUtf8(item) + "\"";
    return ::testing::AssertionFailure() << "\"" << ToUtf8(name) << "\" not among" << listed;
  }

  static inline FreshHome* home_ = nullptr;
  static inline int32_t now_ = 0;
};

TEST_F(Wizard, IntervalLessonWithEveryDefaultIsAppendedByteExact) {
  const std::string before = FullGermanSet();
  PutLessonFile(before);
  OpenWizard(1);
  EXPECT_EQ(AssiStep, 0);
  EXPECT_DOUBLE_EQ(LektionenAssistent::Progress->Fraction(), 1.0 / 71);
  Continue(9);
  EXPECT_EQ(AssiStep, 70);
  EXPECT_EQ(AssiText.PText, u"Ready");
  EXPECT_DOUBLE_EQ(LektionenAssistent::Progress->Fraction(), 1.0);
  // Saved as a whole in ISO-8859-1, the new section appended with CR LF line ends.
  const std::string section =
      "[Intervall 23]\r\nName=Lektion + 23\r\nTaster=|1|2|3|5|6|8|9|10|11|12|14|15|17|\r\n"
      "Scala1=0|1|2|3|4|5|6|7|8|9|10|11\r\nScala2=0\r\nScala3=0|1|2|3|4|5|6|7|8|9|10|11\r\nSchwer=1\r\n"
      "Level=2\r\nRichtung=1\r\nBeschreibung=\r\n";
  ExpectAppended(LessonFile(), before, section);

  // Continue at the last step closes the wizard and gives the main window back.
  Continue();
  EXPECT_TRUE(gui::GadgetHidden(LektionenAssistent::Window));
  EXPECT_FALSE(gui::GadgetDisabled(MDI::Window));
  EXPECT_EQ(AssiStep, 0);

  EXPECT_TRUE(Listed(1, u"Lektion + 23"));
  SpielMode = 1;
  LadeInterVallLektion(23);
  EXPECT_EQ(TasterZeile, u"|1|2|3|5|6|8|9|10|11|12|14|15|17|");
  EXPECT_EQ(LektionMethode, 1);
  EXPECT_EQ(ScalaTonErlaubt[2], (std::array<int, 12>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Wizard, ChordLessonPickedByClicksAndTypedText) {
  const std::string before = FullGermanSet();
  PutLessonFile(before);
  OpenWizard(2);
  Continue();  // step 1
  ClickLine(6);
  EXPECT_EQ(AssiSelected, 6);
  Continue();  // a certain key note
  ASSERT_EQ(AssiStep, 2);
  Click(124, 314);  // D, then E: only E stays
  Click(166, 314);
  EXPECT_EQ(AssiSelected, 4);
  EXPECT_EQ(AssiSelectedX, 166);
  EXPECT_EQ(AssiSelectedY, 314);
  Click(145, 340);  // between the keys: E stays
  EXPECT_EQ(AssiSelected, 4);
  Continue();
  ASSERT_EQ(AssiStep, 10);
  ClickLine(6);  // the empty line between the options
  EXPECT_EQ(AssiSelected, 4);
  ClickLine(13);
  Continue();
  ASSERT_EQ(AssiStep, 11);
  for (int x : {82, 166, 250}) Click(x, 314);  // I, III, V
  Click(101, 249);                             // a black key twice: off again
  Click(101, 249);
  Continue();
  ASSERT_EQ(AssiStep, 20);
  ClickLine(6);
  Continue();
  ASSERT_EQ(AssiStep, 21);
  Click(100, 160);  // cell 0
  Click(240, 170);  // cell 5
  Click(400, 330);  // cell 14 names no chord
  Click(20, 160);   // off the grid
  Continue();
  ASSERT_EQ(AssiStep, 30);
  ClickLine(6);  // the same scale as the first notes
  Continue();
  ASSERT_EQ(AssiStep, 40);
  EXPECT_FALSE(LektionenAssistent::NameBox->Hidden());
  EXPECT_FALSE(LektionenAssistent::TextBox->Hidden());
  LektionenAssistent::NameBox->UserClick();
  LektionenAssistent::NameBox->UserType(u"Dur in E");
  LektionenAssistent::TextBox->UserClick();
  LektionenAssistent::TextBox->UserType(u"Grundton E, Dur=Moll\nnie");
  Continue();
  EXPECT_TRUE(LektionenAssistent::NameBox->Hidden());
  ASSERT_EQ(AssiStep, 50);
  ClickLine(10);  // simultaneously
  Continue();
  ClickLine(12);  // experts
  Continue();
  ASSERT_EQ(AssiStep, 60);
  Continue();
  ASSERT_EQ(AssiStep, 70);
  const std::string section =
      "[Akkord 15]\r\nName=Dur in E\r\nTaster=|1|6|\r\nScala1=4\r\nScala2= 0|4|7|\r\nScala3= 0|4|7|\r\n"
      "Schwer=4\r\nLevel=5\r\nRichtung=2\r\nBeschreibung=Grundton E, DurMollnie\r\n";
  ExpectAppended(LessonFile(), before, section);

  SpielMode = 2;
  LadeAkkordLektion(15);
  EXPECT_EQ(StartTon, 4);
  EXPECT_EQ(IntervallErlaubt[0] + IntervallErlaubt[5], 2);
  EXPECT_EQ(LektionMethode, 2);
}

TEST_F(Wizard, MelodyLessonIsSavedForTheMelodyLoader) {
  const std::string before = FullGermanSet();  // holds melodies 1 to 24
  PutLessonFile(before);
  OpenWizard(3);
  Continue(6);
  ASSERT_EQ(AssiStep, 50);
  EXPECT_NE(Find(AssiText.PText, u"5 Notes"), -1);
  ClickLine(8);  // 5 notes
  Continue(3);
  ASSERT_EQ(AssiStep, 70);
  const std::string section =
      "[Melodie 25]\r\nName=Lektion + 25\r\nTaster=|1|2|3|5|6|8|9|10|11|12|14|15|17|\r\n"
      "Scala1=0|1|2|3|4|5|6|7|8|9|10|11\r\nScala2=0\r\nScala3=0|1|2|3|4|5|6|7|8|9|10|11\r\nSchwer=1\r\n"
      "Level=2\r\nAnzahl=5\r\nBeschreibung=\r\n";
  ExpectAppended(LessonFile(), before, section);
  SpielMode = 3;
  LadeMelodieLektion(25);
  EXPECT_EQ(AnzahlNoten, 5);
  EXPECT_EQ(SpielSchnell, 1);
}

// "Third" ticked among the melody steps: the lesson holds the two single buttons behind it and asks
// minor and major thirds; adjust mode shows what it asks. In an interval lesson the combined button
// stays for answering, with its two singles for asking.
TEST_F(Wizard, ACombinedButtonTickedGivesTheLessonItsTwoIntervals) {
  const struct {
    const char* what;
    int was;
    const char16_t* section;
    const char16_t* taster;
    std::vector<int> adjust_on;
  } cases[] = {
      {"melody", 3, u"Melodie 1", u"|2|3|5|6|8|", {2, 3, 5, 6, 8}},
      {"interval", 1, u"Intervall 1", u"|2|3|5|6|7|8|", {2, 3, 5, 6, 7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutLessonFile("");
    OpenWizard(c.was);
    Continue();
    ClickLine(4);  // any key note
    Continue();
    ClickLine(7);  // first notes of the major scale
    Continue();
    ClickLine(6);  // a selection of intervals
    Continue();
    ASSERT_EQ(AssiStep, 21);
    for (auto [x, y] : {std::pair{100, 196}, {100, 241}, {240, 215}, {240, 262}}) Click(x, y);
    Continue();
    ClickLine(6);  // further notes of the same scale
    Continue(5);
    ASSERT_EQ(AssiStep, 70);
    EXPECT_EQ(IniClass::Lesen(LektionenDatei(), c.section, u"Taster"), c.taster);
    Continue();

    SpielMode = c.was;
    if (c.was == 3) LadeMelodieLektion(1);
    if (c.was == 1) LadeInterVallLektion(1);
    EXPECT_EQ(TasterZeile, c.taster);
    if (c.was == 3) {
      const std::map<int, int> steps = MelodyStepsAsked(200, 12345);
      EXPECT_GT(steps.count(3) ? steps.at(3) : 0, 50) << "minor thirds";
      EXPECT_GT(steps.count(4) ? steps.at(4) : 0, 50) << "major thirds";
    } else {
      EXPECT_EQ(IntervallErlaubt[3] + IntervallErlaubt[4], 2);
    }
    WechselLektionButton();
    ASSERT_EQ(EditMethode, 1);
    std::vector<int> on;
    for (int id = 1; id <= 17; ++id)
      if (ButtonTyp::FindeId(id)->Aktiv) on.push_back(id);
    EXPECT_EQ(on, c.adjust_on);
    WechselLektionButton();
  }
}

TEST_F(Wizard, PastedBreaksAndBracketsKeepTheSectionWhole) {
  PutLessonFile("[Intervall 1]\r\nName=Eins\r\n");
  OpenWizard(1);
  Continue(5);
  ASSERT_EQ(AssiStep, 40);
  LektionenAssistent::NameBox->UserClick();
  LektionenAssistent::NameBox->UserPaste(u"Terzen\n[neu]");
  LektionenAssistent::TextBox->UserClick();
  LektionenAssistent::TextBox->UserPaste(u"Zeile 1\r\nZeile 2\t[x]");
  EXPECT_NE(Find(LektionenAssistent::TextBox->GetText(), u"\n"), -1);  // the filter never saw it
  Continue(4);
  ASSERT_EQ(AssiStep, 70);
  const std::string file = LessonFile();
  EXPECT_EQ(file.find("[neu"), std::string::npos) << file;
  EXPECT_EQ(file.find("[x"), std::string::npos) << file;
  const Text lessons = LektionenDatei();
  IniClass::UpdateIniFile(lessons);
  // The text area keeps a pasted CR LF as one line break.
  EXPECT_EQ(IniClass::Lesen(lessons, u"Intervall 2", u"Beschreibung"), u"Zeile 1 Zeile 2 (x]");
  const Text name = IniClass::Lesen(lessons, u"Intervall 2", u"Name");
  EXPECT_EQ(Find(name, u"Terzen"), 0);
  EXPECT_EQ(Find(name, u"("), Find(name, u"neu]") - 1);
  for (const char16_t* key : {u"Taster", u"Scala1", u"Scala2", u"Scala3", u"Schwer", u"Richtung"})
    EXPECT_NE(IniClass::Lesen(lessons, u"Intervall 2", key), u"") << ToUtf8(key);
  EXPECT_EQ(IniClass::Lesen(lessons, u"Intervall 1", u"Name"), u"Eins");
  Continue();  // closes the wizard
  EXPECT_TRUE(Listed(1, name));
}

// A description is HTML on the lesson page; what the student types there is text: a "<" opens no
// tag that would hide the rest.
TEST_F(Wizard, ATypedDescriptionReachesThePageAsText) {
  PutLessonFile("[Intervall 1]\r\nName=Eins\r\n");
  OpenWizard(1);
  Continue(5);
  ASSERT_EQ(AssiStep, 40);
  LektionenAssistent::TextBox->UserClick();
  LektionenAssistent::TextBox->UserPaste(u"Quinte <Oktave & \"mehr\"");
  Continue(4);
  ASSERT_EQ(AssiStep, 70);
  const Text lessons = LektionenDatei();
  IniClass::UpdateIniFile(lessons);
  EXPECT_EQ(IniClass::Lesen(lessons, u"Intervall 2", u"Beschreibung"),
            u"Quinte &lt;Oktave &amp; &quot;mehr&quot;");
  std::string page;
  ASSERT_TRUE(LessonPageBytes(u"Intervall 2", page));
  EXPECT_NE(page.find("Quinte &lt;Oktave &amp; &quot;mehr&quot;"), std::string::npos) << page;
  Continue();  // closes the wizard
}

TEST_F(Wizard, EveryNumberTakenLeavesTheFileAloneAndSaysSo) {
  std::string full;
  for (int n = 1; n <= 99; ++n)
    full += "[Intervall " + std::to_string(n) + "]\r\nName=L" + std::to_string(n) + "\r\n";
  PutLessonFile(full);
  OpenWizard(1);
  Continue(8);
  ASSERT_EQ(AssiStep, 60);
  Continue();
  EXPECT_EQ(AssiStep, 60);
  EXPECT_NE(Find(AssiText.PText, u"every lesson number from 1 to 99"), -1) << ToUtf8(AssiText.PText);
  EXPECT_EQ(LessonFile(), full);
}

TEST_F(Wizard, MissingPicksKeepTheStepAndSayWhatToPick) {
  struct Case {
    const char* what;
    int was;
    int option_step;  // where the option leading to the pick is chosen
    int line;
    int pick_step;
    std::vector<std::pair<int, int>> clicks;
    const char16_t* hint;
  };
  const Case cases[] = {
      {"no key note", 1, 1, 6, 2, {}, u"key of the scale note"},
      {"no key of a selection", 1, 1, 8, 3, {{145, 340}}, u"at least one key"},
      {"a key clicked on and off", 2, 1, 8, 3, {{82, 314}, {82, 314}}, u"at least one key"},
      {"no answer button", 1, 20, 6, 21, {{470, 300}}, u"at least one answer"},
      {"only grid cells without a chord", 2, 20, 6, 21, {{470, 170}, {470, 215}}, u"at least one answer"},
  };
  for (const Case& c : cases) {
    OpenWizard(c.was);
    Continue();
    while (AssiStep < c.option_step) Continue();
    ClickLine(c.line);
    Continue();
    ASSERT_EQ(AssiStep, c.pick_step) << c.what;
    for (auto [x, y] : c.clicks) Click(x, y);
    Continue();
    EXPECT_EQ(AssiStep, c.pick_step) << c.what;
    EXPECT_NE(Find(AssiText.PText, c.hint), -1) << c.what << ": " << ToUtf8(AssiText.PText);
    // Once the pick is made the step goes on, and the note is gone.
    Click(c.pick_step == 21 ? 100 : 82, c.pick_step == 21 ? 160 : 314);
    Continue();
    EXPECT_NE(AssiStep, c.pick_step) << c.what;
    EXPECT_EQ(Find(AssiText.PText, c.hint), -1) << c.what;
    gui::CloseWindowBox(LektionenAssistent::Window);
    Handle(50);
  }
}

TEST_F(Wizard, BackFollowsItsTableAndTheFieldsFollowStepForty) {
  OpenWizard(1);
  LektionenAssistent::NameBox->SetText(u"Alt");
  Continue(5);
  ASSERT_EQ(AssiStep, 40);
  Back();
  EXPECT_EQ(AssiStep, 30);
  EXPECT_TRUE(LektionenAssistent::NameBox->Hidden());
  Continue(2);
  Continue(2);
  ASSERT_EQ(AssiStep, 60);
  Back();
  EXPECT_EQ(AssiStep, 50);
  Back();
  EXPECT_EQ(AssiStep, 40);
  EXPECT_FALSE(LektionenAssistent::NameBox->Hidden());
  EXPECT_EQ(LektionenAssistent::NameBox->GetText(), u"Alt");
  // Closed with the close box here, then opened again: step 0, fields hidden, their texts kept.
  gui::CloseWindowBox(LektionenAssistent::Window);
  ASSERT_TRUE(HandleUntilTrue([] { return gui::GadgetHidden(LektionenAssistent::Window); }));
  EXPECT_FALSE(gui::GadgetDisabled(MDI::Window));
  OpenWizard(1);
  EXPECT_EQ(AssiStep, 0);
  EXPECT_TRUE(LektionenAssistent::NameBox->Hidden());
  EXPECT_TRUE(LektionenAssistent::TextBox->Hidden());
  EXPECT_EQ(LektionenAssistent::NameBox->GetText(), u"Alt");
  EXPECT_TRUE(gui::GadgetDisabled(MDI::Window));
}

TEST_F(Wizard, OptionLinesTakeOnlyTheirOwnLines) {
  OpenWizard(1);
  Continue();
  for (int line : {5, 9, 0, -1}) {
    ClickLine(line);
    EXPECT_EQ(AssiSelected, 4) << line;
  }
  ClickLine(8);
  EXPECT_EQ(AssiSelected, 8);
}

TEST_F(Wizard, RunningLessonKeepsItsOwnScaleWhileTheWizardBuildsOne) {
  // The theme start loads lesson 1; the running lesson's scale is set after it.
  gui::ChooseMenu(MDI::Menus[MDI::MENU_INTERVALL]);
  Handle(50);
  Scala3 = u"0|2|4";
  SpielMode = 1;
  gui::ChooseMenu(MDI::Menus[MDI::MENU_CREATE]);
  ASSERT_TRUE(HandleUntilTrue([] { return AktivesFenster() == LektionenAssistent::Window; }));
  Handle(100);
  Continue(5);
  ASSERT_EQ(AssiStep, 40);
  EXPECT_EQ(LektionenAssistent::Scala3, kAllKeys);
  EXPECT_EQ(Scala3, u"0|2|4");
}

// The lesson file holds the lessons it had or those plus the whole new section, whichever save of the
// wizard fails; a failed save is said at the save step and lists nothing.
TEST_F(Wizard, SaveThatFailsAtAnyPointLeavesNoHalfLesson) {
  const std::string before = "[Intervall 1]\r\nName=Eins\r\n";
  const std::string section =
      "[Intervall 2]\r\nName=Ganz\r\nTaster=|1|2|3|5|6|8|9|10|11|12|14|15|17|\r\n"
      "Scala1=0|1|2|3|4|5|6|7|8|9|10|11\r\nScala2=0\r\nScala3=0|1|2|3|4|5|6|7|8|9|10|11\r\nSchwer=1\r\n"
      "Level=2\r\nRichtung=1\r\nBeschreibung=\r\n";
  // The disk fails from the k-th file sync of the save on, as a kill or a power loss between two
  // writes would leave it.
  static int syncs, fail_from;
  for (fail_from = 1; fail_from <= 9; ++fail_from) {
    PutLessonFile(before);
    ToTheSaveStep(u"Ganz");
    if (HasFatalFailure()) return;
    syncs = 0;
    Stream::FsyncCall = [](int fd) {
      if (++syncs >= fail_from) {
        errno = EIO;
        return -1;
      }
      return ::fsync(fd);
    };
    Continue();
    Stream::FsyncCall = ::fsync;
    const std::string file = LessonFile();
    if (file == before) {
      EXPECT_EQ(AssiStep, 60) << "failing from sync " << fail_from;
      EXPECT_NE(Find(AssiText.PText, u"Nothing was saved: the lesson file"), -1) << ToUtf8(AssiText.PText);
      gui::CloseWindowBox(LektionenAssistent::Window);
      Handle(50);
      EXPECT_FALSE(Listed(1, u"Ganz")) << "failing from sync " << fail_from;
    } else {
      EXPECT_EQ(file, before + section) << "failing from sync " << fail_from;
      EXPECT_EQ(AssiStep, 70);
      gui::CloseWindowBox(LektionenAssistent::Window);
      Handle(50);
    }
  }
}

TEST_F(Wizard, LessonFileThatTakesNoSaveIsSaidAtTheSaveStepAndNothingIsListed) {
  std::string binary = "[Intervall 1]\r\nName=Eins\r\n";
  for (int i = 0; i < 64; ++i) binary += std::string("\0\x01\x02\x03", 4);
  const std::string readable = "[Intervall 1]\r\nName=Eins\r\n";
  const struct {
    const char* what;
    std::string bytes;
    bool read_fails;
  } cases[] = {
      {"binary data", binary, false},
      {"a read error", readable, true},
  };
  for (const auto& c : cases) {
    PutLessonFile(c.bytes);
    FailingReadName = "Lektionen.ini";
    if (c.read_fails) Stream::ReadCall = ReadFailingOnName;
    OpenWizard(1);
    Continue(5);
    ASSERT_EQ(AssiStep, 40) << c.what;
    LektionenAssistent::NameBox->SetText(u"Verloren");
    Continue(4);
    EXPECT_EQ(AssiStep, 60) << c.what;
    EXPECT_NE(Find(AssiText.PText, u"Nothing was saved: the lesson file"), -1)
        << c.what << ": " << ToUtf8(AssiText.PText);
    gui::CloseWindowBox(LektionenAssistent::Window);
    Handle(50);
    EXPECT_FALSE(Listed(1, u"Verloren")) << c.what;
    Stream::ReadCall = ::read;
    EXPECT_EQ(LessonFile(), c.bytes) << c.what;
  }
}

// Another program changes the lesson file while the wizard runs (an editor appends a lesson, a sync
// tool renames a new copy over it, a hand edit keeps the size): the save takes the file as it now
// is, gives the new lesson the next free number in it and keeps every byte of the other program's.
TEST_F(Wizard, OutsideChangeDuringTheWizardIsKeptBySave) {
  const std::string before = "[Intervall 1]\r\nName=Eins\r\n";
  // A line ended by a lone LF, as an editor may leave it, keeps its end too.
  const std::string appended =
      "[Intervall 2]\r\nName=Von au\xDF"
      "en\nScala1=0|7\r\n";
  const struct {
    const char* what;
    bool rename;      // a new file renamed over the old one, else written in place
    std::string now;  // the file as the other program leaves it
    int number;       // the new lesson's
  } cases[] = {
      {"appended in place", false, before + appended, 3},
      {"a new copy renamed over it", true, before + appended, 3},
      {"same size, same second, in place", false, "[Intervall 1]\r\nName=Zwei\r\n", 2},
  };
  for (const auto& c : cases) {
    PutLessonFile(before);
    // Read as the browser and the theme start read it.
    ASSERT_EQ(IniClass::Lesen(LektionenDatei(), u"Intervall 1", u"Name"), u"Eins") << c.what;
    ToTheSaveStep(u"Neu");
    if (HasFatalFailure()) return;
    if (c.rename) {
      std::ofstream(LessonFilePath() + ".sync", std::ios::binary) << c.now;
      ASSERT_EQ(std::rename((LessonFilePath() + ".sync").c_str(), LessonFilePath().c_str()), 0);
    } else {
      std::ofstream(LessonFilePath(), std::ios::binary | std::ios::in | std::ios::out) << c.now;
    }
    Continue();
    EXPECT_EQ(AssiStep, 70) << c.what;
    const std::string n = std::to_string(c.number);
    EXPECT_EQ(LessonFile(), c.now + "[Intervall " + n + "]\r\nName=Neu\r\n" +
                                "Taster=|1|2|3|5|6|8|9|10|11|12|14|15|17|\r\n"
                                "Scala1=0|1|2|3|4|5|6|7|8|9|10|11\r\nScala2=0\r\n"
                                "Scala3=0|1|2|3|4|5|6|7|8|9|10|11\r\nSchwer=1\r\nLevel=2\r\nRichtung=1\r\n"
                                "Beschreibung=\r\n")
        << c.what;
    Continue();  // closes the wizard
    if (c.number == 3) EXPECT_TRUE(Listed(1, u"Von au\u00DFen")) << c.what;
    EXPECT_TRUE(Listed(1, u"Neu")) << c.what;
  }
}

// A save while another program still writes the lesson file in place (a copy over a slow disk, a
// sync tool) waits for it without holding the window, then files the lesson on all that program
// wrote, under the next free number where that program took the one the wizard picked.
TEST_F(Wizard, ASaveWhileAnotherProgramWritesTheFileIsMadeOnceItIsDone) {
  const std::string before = "[Intervall 1]\r\nName=Eins\r\n";
  const std::string written = before + "[Intervall 2]\r\nName=Von anderswo\r\nScala1=0|7\r\n";
  PutLessonFile(before);
  ASSERT_EQ(IniClass::Lesen(LektionenDatei(), u"Intervall 1", u"Name"), u"Eins");
  ToTheSaveStep(u"Neu");
  if (HasFatalFailure()) return;
  const std::size_t half = written.find("anderswo");
  SlowWriter writer(LessonFilePath(), written.substr(0, half), written.substr(half));
  Continue();
  EXPECT_EQ(AssiStep, 70);
  Ticks(3);
  EXPECT_EQ(LessonFile(), written.substr(0, half)) << "taken while still being written";
  ASSERT_TRUE(writer.Finish());
  HandleUntilTrue([&] { return LessonFile() != written; });
  EXPECT_EQ(LessonFile(), written + "[Intervall 3]\r\nName=Neu\r\n" +
                              "Taster=|1|2|3|5|6|8|9|10|11|12|14|15|17|\r\n"
                              "Scala1=0|1|2|3|4|5|6|7|8|9|10|11\r\nScala2=0\r\n"
                              "Scala3=0|1|2|3|4|5|6|7|8|9|10|11\r\nSchwer=1\r\nLevel=2\r\nRichtung=1\r\n"
                              "Beschreibung=\r\n");
  Continue();  // closes the wizard
  EXPECT_TRUE(Listed(1, u"Von anderswo"));
  EXPECT_TRUE(Listed(1, u"Neu"));
}

// The browser's level filters list a wizard lesson by the difficulty picked, and a lesson an
// earlier wizard saved with its difficulty alone the same way.
TEST_F(Wizard, LessonIsListedUnderTheLevelChosen) {
  PutLessonFile(
      "[Intervall 1]\r\nName=Alt leicht\r\nSchwer=0\r\n[Intervall 2]\r\nName=Alt schwer\r\nSchwer=4\r\n");
  OpenWizard(1);
  Continue(5);
  LektionenAssistent::NameBox->SetText(u"Neu schwer");
  Continue(2);
  ASSERT_EQ(AssiStep, 51);
  ClickLine(12);  // for experts
  Continue(2);
  ASSERT_EQ(AssiStep, 70);
  Continue();
  const struct {
    const char* what;
    const char16_t* name;
    bool beginners, experts;
  } cases[] = {
      {"the wizard's, for experts", u"Neu schwer", false, true},
      {"an older one with Schwer=4", u"Alt schwer", false, true},
      {"an older one with Schwer=0", u"Alt leicht", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bool(Listed(1, c.name, LektionenBrowser::BUT_ANF)), c.beginners) << c.what;
    EXPECT_EQ(bool(Listed(1, c.name, LektionenBrowser::BUT_EXP)), c.experts) << c.what;
  }
}

// What the student picks on one step: an option line and presses at canvas points.
struct Step {
  int step;
  int line;  // an option line to click, or -1
  std::vector<std::pair<int, int>> clicks;
};

// Back to the first step and on again without a click: every step shows the pick left there, and the
// saved lesson holds them.
TEST_F(Wizard, BackThenContinueKeepsEveryPick) {
  const struct {
    const char* what;
    int was;
    std::vector<Step> path;
    const char16_t* section;
    std::vector<std::pair<const char16_t*, const char16_t*>> keys;
  } cases[] = {
      {"interval: a tritone or a fifth on C or G",
       1,
       {{1, 8, {}},
        {3, -1, {{82, 314}, {250, 314}}},
        {10, 7, {}},
        {20, 6, {}},
        {21, -1, {{240, 170}, {240, 215}}},
        {30, 8, {}},
        {31, -1, {{124, 314}}},
        {40, -1, {}},
        {50, 10, {}},
        {51, 12, {}}},
       u"Intervall 1",
       {{u"Scala1", u" 0|7|"},
        {u"Scala2", u"0|2|4|5|7|9|11"},
        {u"Taster", u"|5|6|7|"},
        {u"Scala3", u" 2|"},
        {u"Richtung", u"2"},
        {u"Schwer", u"4"}}},
      {"chord: major on E",
       2,
       {{1, 6, {}},
        {2, -1, {{166, 314}}},
        {10, 13, {}},
        {11, -1, {{82, 314}, {166, 314}, {250, 314}}},
        {20, 6, {}},
        {21, -1, {{100, 160}, {240, 170}}},
        {30, 6, {}},
        {40, -1, {}},
        {50, 10, {}},
        {51, 12, {}}},
       u"Akkord 1",
       {{u"Scala1", u"4"},
        {u"Scala2", u" 0|4|7|"},
        {u"Taster", u"|1|6|"},
        {u"Scala3", u" 0|4|7|"},
        {u"Richtung", u"2"},
        {u"Schwer", u"4"}}},
      {"melody: five pentatonic notes",
       3,
       {{1, 4, {}},
        {10, 9, {}},
        {20, 6, {}},
        {21, -1, {{100, 160}, {100, 196}, {100, 241}}},
        {30, 4, {}},
        {40, -1, {}},
        {50, 8, {}},
        {51, 4, {}}},
       u"Melodie 1",
       {{u"Scala1", kAllKeys.c_str()},
        {u"Scala2", u"0|2|4|7|9"},
        {u"Taster", u"|1|2|3|"},
        {u"Scala3", kAllKeys.c_str()},
        {u"Anzahl", u"5"},
        {u"Schwer", u"0"}}},
  };
  for (const auto& c : cases) {
    PutLessonFile("");
    OpenWizard(c.was);
    Continue();
    for (const Step& step : c.path) {
      ASSERT_EQ(AssiStep, step.step) << c.what;
      if (step.line >= 0) ClickLine(step.line);
      for (auto [x, y] : step.clicks) Click(x, y);
      Continue();
    }
    ASSERT_EQ(AssiStep, 60) << c.what;
    for (int guard = 0; AssiStep != 1 && guard < 12; ++guard) Back();
    ASSERT_EQ(AssiStep, 1) << c.what;
    std::vector<int> visited;
    for (int guard = 0; AssiStep != 70 && guard < 16; ++guard) {
      visited.push_back(AssiStep);
      Continue();
    }
    ASSERT_EQ(AssiStep, 70) << c.what;
    std::vector<int> expected;
    for (const Step& step : c.path) expected.push_back(step.step);
    expected.push_back(60);
    EXPECT_EQ(visited, expected) << c.what;
    for (auto [key, value] : c.keys)
      EXPECT_EQ(IniClass::Lesen(LektionenDatei(), c.section, key), value) << c.what << ": " << ToUtf8(key);
    Continue();
  }
}

// A pick changed on a step the student has passed once and then left with Back (not Continue) is what
// the step shows on the way back and what the lesson saves.
TEST_F(Wizard, APickChangedAndLeftWithBackStays) {
  const struct {
    const char* what;
    int was;
    std::vector<Step> path;  // ends with the step whose pick is changed, passed once with Continue
    int backs, continues;    // from there back to that step
    Step change;
    int selected;              // the option line picked on the way back, or -1 for toggles
    std::vector<int> toggles;  // the keys or cells toggled on the way back
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  } cases[] = {
      {"interval buttons: the second cell swapped",
       1,
       {{1, 4, {}}, {10, 5, {}}, {20, 6, {}}, {21, -1, {{100, 160}, {240, 170}}}},
       1,
       1,
       {21, -1, {{240, 170}, {240, 307}}},
       -1,
       {0, 8},
       u"Intervall 1",
       u"Taster",
       u"|1|9|"},
      {"chord direction: together, then up and down",
       2,
       {{1, 4, {}}, {10, 5, {}}, {20, 4, {}}, {30, 4, {}}, {40, -1, {}}, {50, 10, {}}},
       1,
       0,
       {50, 8, {}},
       8,
       {},
       u"Akkord 1",
       u"Richtung",
       u"3"},
      {"melody first notes: E swapped for G",
       3,
       {{1, 4, {}}, {10, 13, {}}, {11, -1, {{82, 314}, {166, 314}}}},
       1,
       1,
       {11, -1, {{166, 314}, {250, 314}}},
       -1,
       {0, 7},
       u"Melodie 1",
       u"Scala2",
       u" 0|7|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutLessonFile("");
    OpenWizard(c.was);
    Continue();
    auto pick = [](const Step& step) {
      if (step.line >= 0) ClickLine(step.line);
      for (auto [x, y] : step.clicks) Click(x, y);
    };
    for (const Step& step : c.path) {
      ASSERT_EQ(AssiStep, step.step);
      pick(step);
      Continue();
    }
    for (int i = 0; i < c.backs; ++i) Back();
    Continue(c.continues);
    ASSERT_EQ(AssiStep, c.change.step);
    pick(c.change);
    Back();
    ASSERT_NE(AssiStep, c.change.step);
    Continue();
    ASSERT_EQ(AssiStep, c.change.step);
    if (c.selected >= 0) EXPECT_EQ(AssiSelected, c.selected);
    std::vector<int> toggles;
    for (int i = 0; i < 17; ++i)
      if (AssiMultiSelected[static_cast<std::size_t>(i)] == 1) toggles.push_back(i);
    EXPECT_EQ(toggles, c.toggles);
    for (int guard = 0; AssiStep != 70 && guard < 16; ++guard) Continue();
    ASSERT_EQ(AssiStep, 70);
    EXPECT_EQ(IniClass::Lesen(LektionenDatei(), c.section, c.key), c.value);
    Continue();
  }
}

// The round in play goes on behind the wizard: its clock is the same before, during and after.
TEST_F(Wizard, OpeningAndClosingTheWizardLeavesTheRoundsClockAlone) {
  gui::ChooseMenu(MDI::Menus[MDI::MENU_INTERVALL]);
  Handle(50);
  const int32_t clock = SpielerZeit;
  ASSERT_NE(clock, 0);
  SpielMode = 1;
  gui::ChooseMenu(MDI::Menus[MDI::MENU_CREATE]);
  ASSERT_TRUE(HandleUntilTrue([] { return AktivesFenster() == LektionenAssistent::Window; }));
  Continue(2);
  EXPECT_EQ(SpielerZeit, clock);
  gui::CloseWindowBox(LektionenAssistent::Window);
  ASSERT_TRUE(HandleUntilTrue([] { return gui::GadgetHidden(LektionenAssistent::Window); }));
  Handle(50);
  EXPECT_EQ(SpielerZeit, clock);
  EXPECT_EQ(SpielMode, 1);
}

// --- Canvas --------------------------------------------------------------------------------------

uint32_t PixelAt(int x, int y) {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  if (!GrabCanvas(gui::CanvasGraphics(LektionenAssistent::Canvas), w, h, pixels) || x >= w || y >= h)
    return 0;
  return pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
}

TEST_F(Wizard, PicturesAndMarksOfTheSteps) {
  OpenWizard(1);
  Continue();
  Settle();
  const uint32_t background = 0xFFF5EB;
  EXPECT_EQ(PixelAt(620, 370), background);
  EXPECT_EQ(PixelAt(23, AssiText.GiveY(4)), 0x00FF00u);  // the dot on the default line
  EXPECT_NE(PixelAt(23, AssiText.GiveY(8)), 0x00FF00u);
  ClickLine(6);
  Continue();
  ASSERT_EQ(AssiStep, 2);
  Click(166, 314);
  Settle();
  EXPECT_EQ(PixelAt(166, 314), 0x009B00u);  // the circle on E
  EXPECT_EQ(PixelAt(166, 314 - 14), 0x009B00u);
  EXPECT_NE(PixelAt(166, 314 - 17), 0x009B00u);
  EXPECT_NE(PixelAt(82, 314), background);  // the keys' picture
  EXPECT_NE(PixelAt(82, 314), 0x009B00u);
  EXPECT_EQ(PixelAt(45, 314), background);
  Continue();
  Continue();
  ASSERT_EQ(AssiStep, 20);
  ClickLine(6);
  Continue();
  ASSERT_EQ(AssiStep, 21);
  IntervallNamen[0] = u"Prime";
  Click(100, 160);
  Settle();
  EXPECT_EQ(PixelAt(38, 155), 0xDEFFD4u);    // cell 0 lit
  EXPECT_NE(PixelAt(38, 200), 0xDEFFD4u);    // cell 1 not
  EXPECT_NE(PixelAt(100, 217), background);  // the grid picture
  auto dark = [](uint32_t p) { return (p >> 16) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60; };
  bool label = false;  // dark text in cell 0
  for (int x = 40; x < 100 && !label; ++x)
    for (int y = 170; y < 192 && !label; ++y) label = dark(PixelAt(x, y));
  EXPECT_TRUE(label);
}

// The interval names of the grid step are localised once per language, not in every frame: a
// language file whose tokens double each other would otherwise keep a core busy.
TEST_F(Wizard, GridNamesAreLocalisedOncePerLanguage) {
  OpenWizard(1);
  Continue();
  ClickLine(6);
  Continue();
  Click(166, 314);
  Continue(2);
  ClickLine(6);
  Continue();
  ASSERT_EQ(AssiStep, 21);
  std::string doubling = "Name={{T1}}{{T1}}\r\n";
  for (int i = 1; i < 30; ++i)
    doubling +=
        "T" + std::to_string(i) + "={{T" + std::to_string(i + 1) + "}}{{T" + std::to_string(i + 1) + "}}\r\n";
  for (std::size_t i = 0; i < IntervallNamen.size(); ++i)
    IntervallNamen[i] = u"{{Name}} " + IntToText(int(i));
  for (const char* leaf : {"", "x"}) {
    SCOPED_TRACE(leaf);
    const auto table = ParseLanguage(u"[LanguageDefinition]\r\nLanguageId=Hostile\r\n" + FromUtf8(doubling) +
                                     u"T30=" + FromUtf8(leaf) + u"\r\n");
    ASSERT_TRUE(table);
    ::testing::internal::CaptureStderr();
    SetActiveLanguage(table);
    const long before = LocalizationCount();
    Ticks(1);
    const long first = LocalizationCount() - before;
    EXPECT_GE(first, 18) << "the grid's 18 names in the new language";
    Ticks(100);
    EXPECT_EQ(LocalizationCount() - before, first) << "100 frames after the first";
    ::testing::internal::GetCapturedStderr();
  }
  SetActiveLanguage(Language[static_cast<std::size_t>(AktSprache)]);
}

TEST_F(Wizard, CanvasIsDrawnOnlyWhileTheWizardIsTheActiveWindow) {
  OpenWizard(1);
  Continue();
  ClickLine(6);
  Continue();
  ASSERT_EQ(AssiStep, 2);
  Settle();
  EXPECT_EQ(PixelAt(620, 370), 0xFFF5EBu);
  EXPECT_NE(PixelAt(166, 314), 0x009B00u);
  // Hidden, the wizard is no longer drawn: a pick made now shows on no frame.
  gui::CloseWindowBox(LektionenAssistent::Window);
  ASSERT_TRUE(HandleUntilTrue([] { return !IstAktivesFenster(LektionenAssistent::Window); }));
  AssiSelectedX = 166;
  AssiSelectedY = 314;
  Settle();
  EXPECT_NE(PixelAt(166, 314), 0x009B00u);
}

// The wizard opens over a running question, whose staff lies where the wizard's canvas is: a press
// held on the wizard's canvas is the wizard's, and the question's staff, answer and sound stay as the
// student left them.
TEST_F(Wizard, APressOnTheWizardsCanvasLeavesTheRunningQuestionAlone) {
  // Lesson 1 of the intervals asks the question (an earlier test may have left a file without it).
  PutLessonFile(FullGermanSet());
  OpenWizard(1);
  now_ += 400;  // the theme's first question falls due
  ASSERT_TRUE(HandleUntilTrue([] { return QuestionAsked && Noten::Liste.size() == 2; }));
  const int written = Noten::Liste[1].ChromaPos;
  const auto entered = KlavierTyp::MidiListe;
  const auto marks = KlavierTyp::Marks;
  SoundTyp::SoundListe.clear();
  // Over staff note 2 of the main canvas (450 + 20 + 145, in the staff's editing band).
  gui::UserMouse(LektionenAssistent::Canvas, gui::MouseAction::Move, 0, 615, 340);
  gui::UserMouse(LektionenAssistent::Canvas, gui::MouseAction::Press, 1, 615, 340);
  Ticks(4);
  EXPECT_EQ(CurrentPress().MausLinks, 0);
  EXPECT_EQ(CurrentPress().MausHit, 0);
  EXPECT_EQ(Noten::Liste[1].ChromaPos, written);
  EXPECT_EQ(KlavierTyp::MidiListe, entered);
  EXPECT_EQ(KlavierTyp::Marks, marks);
  EXPECT_TRUE(SoundTyp::SoundListe.empty());
  gui::UserMouse(LektionenAssistent::Canvas, gui::MouseAction::Release, 1, 615, 340);
  Handle(60);
}

// --- Hit tests -----------------------------------------------------------------------------------

TEST(WizardHits, KeysAndGridCells) {
  struct Case {
    const char* what;
    int x, y;
    int key;   // SelectAusWahlKlavier
    int cell;  // SelectAusWahlIntervalle
  };
  const Case cases[] = {
      {"C's left edge", 62, 314, -1, 3},
      {"just inside C's left edge", 63, 314, 0, 3},
      {"C's right edge", 103, 314, -1, 3},
      {"just inside C's right edge", 102, 314, 0, 3},
      {"C's top edge", 82, 286, -1, 3},
      {"C sharp", 101, 249, 1, 2},
      {"A sharp", 317, 249, 10, 7},
      {"B", 334, 314, 11, 13},
      {"grid cell 0", 100, 160, -1, 0},
      {"grid cell 1", 100, 196, -1, 1},
      {"grid's top-left corner", 30, 150, -1, 0},
      {"left of the grid", 29, 160, -1, 21},
      {"above the grid", 100, 149, -1, 21},
      {"column 3, row 3 (cell 18)", 470, 300, -1, 21},
      {"last cell 16", 470, 200, -1, 16},
      {"grid's bottom-right corner", 605, 374, -1, 21},
      {"right of the grid", 606, 160, -1, 21},
      {"below the grid", 100, 375, -1, 21},
  };
  for (const Case& c : cases) {
    AssiSelectedX = AssiSelectedY = -99;
    EXPECT_EQ(SelectAusWahlKlavier(c.x, c.y), c.key) << c.what;
    if (c.key < 0) EXPECT_EQ(AssiSelectedX, -99) << c.what;
    EXPECT_EQ(SelectAusWahlIntervalle(c.x, c.y), c.cell) << c.what;
  }
  SelectAusWahlKlavier(101, 249);
  EXPECT_EQ(AssiSelectedX, 101);
  EXPECT_EQ(AssiSelectedY, 249);
}

TEST(WizardText, FilterAndLessonFileLine) {
  EXPECT_FALSE(TextFilter({true, u"\r"}));
  EXPECT_FALSE(TextFilter({false, u"="}));
  EXPECT_TRUE(TextFilter({false, u"a"}));
  EXPECT_TRUE(TextFilter({false, u""}));
  EXPECT_EQ(LessonFileLine(u"a\r\nb\tc[d]=e"), u"a  b c(d]=e");
  // Pasted control characters: a file full of them would read as binary and be left alone.
  const Text pasted = u"Aim" + Text(40, u'\0') + u"\x1B\x7F";
  const Text line = LessonFileLine(pasted);
  EXPECT_EQ(line, u"Aim" + Text(42, u' '));
  EXPECT_FALSE(Stream::LooksBinary(u"[Intervall 1]\r\nBeschreibung=" + line + u"\r\n"));
}

}  // namespace
