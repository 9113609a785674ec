// The real start-up, on an X display of its own, in a home whose user folder cannot be written: what
// the program says about the user's files on standard error shows in the main window's status bar
// as well, for the student who started it from the desktop.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/ini.h"
#include "core/language.h"
#include "core/problem.h"
#include "event_loop.h"
#include "exercises/lesson.h"
#include "frame/mdi.h"
#include "frame/program.h"
#include "in_process_program.h"
#include "platform/gui.h"
#include "platform/x11_driver.h"
#include "sound/midi.h"
#include "sound/sound.h"
#include "test_home.h"

namespace {

std::size_t LinesContaining(const std::string& text, const std::string& part) {
  std::istringstream in(text);
  std::size_t n = 0;
  for (std::string l; std::getline(in, l);) n += l.find(part) != std::string::npos;
  return n;
}

bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l == line) return true;
  return false;
}

TEST(StatusBar, AUserFolderThatCannotBeWrittenIsNamedThereAndSoIsEveryLaterProblem) {
  ASSERT_TRUE(x11::StartPrivateDisplay()) << "needs Xvfb";
  TempFolder runtime;
  ::chmod(runtime.path().c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", "null", 1);
  ::setenv("JACK_DEFAULT_SERVER", "kelvo-nobody-here", 1);
  ::setenv("JACK_NO_START_SERVER", "1", 1);
  FreshHome home;
  std::string folder = home.UserFolder();
  folder.pop_back();
  std::filesystem::create_directories(std::filesystem::path(folder).parent_path());
  if (::geteuid() == 0) {
    // Root writes into a read-only folder: a file in the folder's place fails every write the same way.
    std::ofstream(folder) << "not a folder";
  } else {
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0555);
  }

  testing::internal::CaptureStderr();
  ProgrammStart();
  const std::string said = testing::internal::GetCapturedStderr();
  ::chmod(folder.c_str(), 0755);

  const std::string shown = ToUtf8(gui::StatusBarText(MDI::Window));
  EXPECT_NE(shown.find(folder), std::string::npos) << shown;
  EXPECT_TRUE(HasLine(said, shown)) << "status bar: " << shown << "\nstandard error:\n" << said;

  // The samples, which pass through a temporary file in the user folder, come from the archive.
  for (int i = 0; i < 37; ++i) EXPECT_TRUE(SoundTyp::Audio[i]) << "sample " << i;

  ReportProblem("Kelvo: a later problem");
  EXPECT_EQ(gui::StatusBarText(MDI::Window), u"Kelvo: a later problem");

  // No MIDI service on this kind of machine (no ALSA sequencer, a JACK server nobody runs): the
  // line comes to the status bar too, once.
  testing::internal::CaptureStderr();
  MIDI::StartUp();
  MIDI::StartUp();
  const std::string midi_said = testing::internal::GetCapturedStderr();
  if (MIDI::OutStarted == 0) {
    const std::string midi_line = ToUtf8(gui::StatusBarText(MDI::Window));
    EXPECT_NE(midi_line.find("no MIDI service"), std::string::npos) << midi_line;
    EXPECT_EQ(LinesContaining(midi_said, "no MIDI service"), 1u) << midi_said;
  }
}

// A line longer than the window is wide shows cut with "…" and whole on hover, and stays while the
// mouse passes over the menus (which clear the bar's own messages) until the next line replaces it.
TEST(StatusBar, EachProblemLineStaysWholeUntilTheNextReplacesIt) {
  ASSERT_NE(StartProgramInProcess(), nullptr) << "needs Xvfb";
  std::string line = "Kelvo: the lesson file " + std::string(300, 'x') + " holds binary data; the end";
  ReportProblem(line);
  Handle(200);
  Text hover;
  const Text shown = gui::StatusBarShownText(MDI::Window, &hover);
  EXPECT_EQ(gui::StatusBarText(MDI::Window), FromUtf8(line));
  EXPECT_EQ(hover, FromUtf8(line));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), u'\u2026') << ToUtf8(shown);
  EXPECT_EQ(gui::GadgetWidth(MDI::Window), 990) << "the line widened the window";

  for (int item : {MDI::MENU_OPEN, MDI::MENU_ABOUT, MDI::MENU_HELP}) gui::UserHoverMenu(MDI::Menus[item]);
  Handle(100);
  EXPECT_EQ(gui::StatusBarShownText(MDI::Window), shown);

  ReportProblem("Kelvo: the next one");
  Handle(50);
  EXPECT_EQ(gui::StatusBarShownText(MDI::Window, &hover), u"Kelvo: the next one");
  EXPECT_EQ(hover, u"Kelvo: the next one");
}

// A lesson value holding a line separator would make the bar two lines high, over the piano, and a
// right-to-left override would show the rest of the line reversed: both are quoted, in the bar and on
// standard error alike.
TEST(StatusBar, SeparatorsAndBidiControlsOfALessonValueAreQuoted) {
  ASSERT_NE(StartProgramInProcess(), nullptr) << "needs Xvfb";
  IniClass::Schreiben(LektionenDatei(), u"Intervall 77", u"Scala1", u"x\u2028y|\u202Eyx");
  testing::internal::CaptureStderr();
  LadeInterVallLektion(77);
  const std::string said = testing::internal::GetCapturedStderr();
  Handle(50);
  const std::string shown = ToUtf8(gui::StatusBarShownText(MDI::Window));
  for (const std::string& line : {said, ToUtf8(gui::StatusBarText(MDI::Window)), shown}) {
    EXPECT_EQ(line.find("\u2028"), std::string::npos) << line;
    EXPECT_EQ(line.find("\u202E"), std::string::npos) << line;
  }
  // The line is longer than the bar: the bar shows its start.
  EXPECT_NE(said.find("Scala1 x\\u2028y, Scala1 \\u202Eyx"), std::string::npos) << said;
  EXPECT_NE(shown.find("Scala1 x\\u2028y"), std::string::npos) << shown;
  EXPECT_TRUE(HasLine(said, ToUtf8(gui::StatusBarText(MDI::Window)))) << said;
}

// The student reads the line in the interface language, and again in the new one after a switch;
// standard error stays English.
TEST(StatusBar, TheNoMidiServiceLineSpeaksTheInterfaceLanguage) {
  ASSERT_NE(StartProgramInProcess(), nullptr) << "needs Xvfb";
  MDI::SwitchSprache(2);
  testing::internal::CaptureStderr();
  MIDI::StartUp();
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(MIDI::OutStarted, 0) << "a machine without a MIDI service";
  EXPECT_TRUE(
      HasLine(said, "Kelvo: no MIDI service (neither the ALSA sequencer nor a JACK server); MIDI stays off"))
      << said;
  EXPECT_EQ(gui::StatusBarText(MDI::Window),
            u"Kelvo: žádná služba MIDI (ani sekvencer ALSA, ani server JACK); MIDI zůstává vypnuté");
  MDI::SwitchSprache(1);
  EXPECT_EQ(gui::StatusBarText(MDI::Window),
            u"Kelvo: kein MIDI-Dienst (weder der ALSA-Sequencer noch ein JACK-Server); MIDI bleibt aus");
}

}  // namespace
