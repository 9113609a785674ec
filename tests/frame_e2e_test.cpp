// The real kelvo executable, started as a user would start it, in a home of its own on an X display
// (run under xvfb-run): what it prints, installs and shows, the instrument it loads, that it starts
// without an audio device, and that its close box ends it cleanly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/x11_driver.h"
#include "program_run.h"
#include "test_home.h"

namespace {

// The title as the window system has it once the program has set it (the window appears first with
// the title it was created with).
std::string SettledTitle(unsigned long window, const std::string& expected) {
  std::string title;
  WaitUntil([&] { return (title = x11::WindowTitle(window)) == expected; });
  return title;
}

class RealProgram : public ProgramTest {
 protected:
  std::string UserFolder() const { return home.path() + "/.local/share/Veltrasson/Kelvo/"; }

  TempFolder home;
};

TEST_F(RealProgram, FirstStartPrintsInstallsShowsItsWindowAndEndsByItsCloseBox) {
  ProgramRun run(home.path(), runtime.path());
  ASSERT_GT(run.pid(), 0);
  ASSERT_TRUE(run.ReadUntil("1024"));
  // The lesson copy runs inside the language switch and again after "HIER"; each drops the cached
  // lesson file, naming every cached file as it goes. So does the installation before them, which
  // has read the stored language from the settings file.
  const std::string cached = "INI=" + UserFolder() + "Kelvo.Ini";
  const std::vector<std::string> expected = {cached,
                                             "ZIP::Incbin::DATEN.ZIP//arial.ttf",
                                             "SWITCH SPRACHE TO 0",
                                             "KOPIERE STD!",
                                             "source LektionenVoll.ini",
                                             cached,
                                             "HIER",
                                             "KOPIERE STD!",
                                             "source LektionenVoll.ini",
                                             cached,
                                             "alles bei Resize",
                                             "700",
                                             "1024"};
  std::vector<std::string> lines = run.Lines();
  lines.resize(std::min(lines.size(), expected.size()));
  EXPECT_EQ(lines, expected);

  // The English lesson set: a first start opens in English.
  EXPECT_EQ(ReadWholeFile(UserFolder() + "Lektionen.ini"),
            ReadWholeFile(KELVO_SOURCE_DIR "/data/Lektionen.ini.en"));
  for (const char* name : {"info.html", "Anleitung.html", "InfoFoto.png", "InfoName.png", "logo.png"}) {
    bool shipped = std::filesystem::exists(std::string(KELVO_SOURCE_DIR "/data/") + name);
    EXPECT_EQ(std::filesystem::exists(UserFolder() + name), shipped) << name;
  }
  EXPECT_TRUE(std::regex_match(
      ReadWholeFile(UserFolder() + "Kelvo.Ini"),
      std::regex("\\[Allgemein\\]\r\nLastStart=\\d\\d \\w{3} \\d{4} \\d\\d:\\d\\d:\\d\\d\r\n")));

  unsigned long window = x11::WaitForWindowOfProcess(run.pid(), kPatienceMs);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(SettledTitle(window, "KELVO Ear training 1.11"), "KELVO Ear training 1.11");
  int w = 0, h = 0;
  x11::WindowSize(window, w, h);
  EXPECT_EQ(w, 990);
  EXPECT_GE(h, 700);

  // Background and light bar, as the screen shows them once the ticks have painted.
  WaitUntil([&] { return x11::ReadPixel(window, 10, h / 2) == 0x2C3758; });
  EXPECT_EQ(x11::ReadPixel(window, 10, h / 2), 0x2C3758);
  EXPECT_EQ(x11::ReadPixel(window, 639, h / 2), 0x2C3758);
  EXPECT_EQ(x11::ReadPixel(window, 640, h / 2), 0x404B6C);
  EXPECT_EQ(x11::ReadPixel(window, 939, h / 2), 0x404B6C);
  EXPECT_EQ(x11::ReadPixel(window, 940, h / 2), 0x2C3758);

  ASSERT_TRUE(x11::RequestClose(window));
  EXPECT_EQ(run.Wait(), 0);
}

TEST_F(RealProgram, SecondStartKeepsTheUsersFilesAndWritesANewStartTime) {
  {
    ProgramRun first(home.path(), runtime.path());
    ASSERT_TRUE(first.ReadUntil("HIER"));
    unsigned long window = x11::WaitForWindowOfProcess(first.pid(), kPatienceMs);
    ASSERT_NE(window, 0u);
    x11::RequestClose(window);
    ASSERT_EQ(first.Wait(), 0);
  }
  std::ofstream(UserFolder() + "info.html") << "changed by the user";
  std::ofstream(UserFolder() + "Kelvo.Ini") << "[Allgemein]\r\nSprache=1\r\nLastStart=old\r\n";

  ProgramRun second(home.path(), runtime.path());
  ASSERT_TRUE(second.ReadUntil("HIER"));
  EXPECT_EQ(second.Lines()[1], "SWITCH SPRACHE TO 1");
  EXPECT_EQ(ReadWholeFile(UserFolder() + "info.html"), "changed by the user");
  std::string settings = ReadWholeFile(UserFolder() + "Kelvo.Ini");
  EXPECT_EQ(settings.find("LastStart=old"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Sprache=1"), std::string::npos) << settings;

  unsigned long window = x11::WaitForWindowOfProcess(second.pid(), kPatienceMs);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(SettledTitle(window, "KELVO Gehörbildung 1.11"), "KELVO Gehörbildung 1.11");
  // German has a full lesson set: it replaces the first set the installation put in.
  EXPECT_EQ(ReadWholeFile(UserFolder() + "Lektionen.ini"),
            ReadWholeFile(KELVO_SOURCE_DIR "/data/LektionenVoll.ini.de"));
  // No page has been shown, so the web engine's libraries are not even mapped.
  std::string maps = ReadWholeFile("/proc/" + std::to_string(second.pid()) + "/maps");
  EXPECT_FALSE(maps.empty());
  EXPECT_EQ(maps.find("WebEngine"), std::string::npos);
  x11::RequestClose(window);
  EXPECT_EQ(second.Wait(), 0);
}

// The lessons a start installs speak the language the window opens in; Czech has no set of its own
// yet and gets the English one.
TEST_F(RealProgram, AMissingLessonFileComesInTheLanguageOfTheStart) {
  const struct {
    const char* what;
    const char* settings;  // nullptr: a first start
    const char* lessons;   // what the lesson file holds afterwards, an entry of data/
  } cases[] = {
      {"first start (English)", nullptr, "Lektionen.ini.en"},
      {"English", "[Allgemein]\r\nSprache=0\r\n", "Lektionen.ini.en"},
      {"Czech", "[Allgemein]\r\nSprache=2\r\n", "Lektionen.ini.en"},
      {"German: the full set replaces the first", "[Allgemein]\r\nSprache=1\r\n", "LektionenVoll.ini.de"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder start_home;
    if (c.settings) start_home.Write(".local/share/Veltrasson/Kelvo/Kelvo.Ini", c.settings);
    StartAndClose(start_home.path(), runtime.path());
    EXPECT_EQ(start_home.Read(".local/share/Veltrasson/Kelvo/Lektionen.ini"),
              ReadWholeFile(std::string(KELVO_SOURCE_DIR "/data/") + c.lessons));
  }
}

TEST_F(RealProgram, StartUpLoadsTheInstrumentStoredInTheSettings) {
  std::filesystem::create_directories(UserFolder());
  std::ofstream(UserFolder() + "Kelvo.Ini")
      << "[Allgemein]\r\nSprache=0\r\n[MIDI]\r\nAudioInstrument=Flute\r\n";
  const std::string err = runtime.path() + "/stderr";
  ProgramRun run(home.path(), runtime.path(), "null", err);
  ASSERT_TRUE(run.ReadUntil("HIER"));
  // The samples pass one by one through the temporary file, which keeps the last of them.
  EXPECT_EQ(ReadWholeFile(UserFolder() + "tempSounds/temp.ogg"),
            ReadWholeFile(KELVO_SOURCE_DIR "/data/Flute36.ogg"));
  EXPECT_EQ(ReadWholeFile(err).find("no audio output device"), std::string::npos);

  unsigned long window = x11::WaitForWindowOfProcess(run.pid(), kPatienceMs);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(x11::RequestClose(window));
  EXPECT_EQ(run.Wait(), 0);
}

TEST_F(RealProgram, WithoutAnAudioDeviceItStartsSilentAndSaysSoOnce) {
  const std::string err = runtime.path() + "/stderr";
  // A driver list naming no backend OpenAL Soft has: no device can open, as on a machine without one.
  ProgramRun run(home.path(), runtime.path(), "kelvo-no-such-driver", err);
  ASSERT_TRUE(run.ReadUntil("HIER"));
  unsigned long window = x11::WaitForWindowOfProcess(run.pid(), kPatienceMs);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(SettledTitle(window, "KELVO Ear training 1.11"), "KELVO Ear training 1.11");
  // The instrument was still looked up (piano, no instrument stored); only its samples stay empty.
  EXPECT_EQ(ReadWholeFile(UserFolder() + "tempSounds/temp.ogg"),
            ReadWholeFile(KELVO_SOURCE_DIR "/data/Piano36.ogg"));
  ASSERT_TRUE(x11::RequestClose(window));
  EXPECT_EQ(run.Wait(), 0);

  const std::string said = ReadWholeFile(err);
  std::size_t count = 0;
  for (auto at = said.find("no audio output device"); at != std::string::npos;
       at = said.find("no audio output device", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 1u) << said;
}

// The canvas's top inside the window (under the menu bar), found by the paper sheet's top edge at
// canvas x 60, y 280; -1 when the sheet does not show.
int CanvasTop(unsigned long window, int height) {
  for (int y = 0; y < height; ++y)
    if (x11::ReadPixel(window, 60, y) == 0xFFEBD7) return y - 280;
  return -1;
}

TEST_F(RealProgram, WithoutAThemeThePaperShowsThePromptAndNoButtonOrScore) {
  ProgramRun run(home.path(), runtime.path());
  unsigned long window = x11::WaitForWindowOfProcess(run.pid(), kPatienceMs);
  ASSERT_NE(window, 0u);
  int w = 0, h = 0;
  x11::WindowSize(window, w, h);
  // The prompt's dark ink inside the sheet, from (80, 310) on.
  auto ink_below = [&](int top) {
    int ink = 0;
    for (int y = top + 310; y < top + 340; ++y)
      for (int x = 80; x < 380; ++x) ink += (x11::ReadPixel(window, x, y) & 0xFF) < 150;
    return ink;
  };
  // Until the window has its final shape and the prompt has faded in (500 ms).
  int top = -1, ink = 0;
  WaitUntil([&] {
    const int previous = top;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    top = CanvasTop(window, h);
    ink = top >= 0 ? ink_below(top) : 0;
    return top >= 0 && top == previous && ink > 30;
  });
  ASSERT_GE(top, 0) << "no paper sheet on the screen";
  EXPECT_GT(ink, 30);
  const long sheet = 0xFFEBD7, background = 0x2C3758;
  EXPECT_EQ(x11::ReadPixel(window, 50, top + 280), sheet);
  EXPECT_EQ(x11::ReadPixel(window, 415, top + 477), sheet);
  EXPECT_EQ(x11::ReadPixel(window, 49, top + 300), background);
  EXPECT_EQ(x11::ReadPixel(window, 60, top + 279), background);
  // No control button at the top, no score field, no face on the light bar.
  for (int x : {40 + 63, 310 + 63, 580 + 30}) EXPECT_EQ(x11::ReadPixel(window, x, top + 64), background) << x;
  EXPECT_EQ(x11::ReadPixel(window, 95, top + 160), background);
  EXPECT_EQ(x11::ReadPixel(window, 640 + 20 + 48, top + 188), 0x404B6C);
  ASSERT_TRUE(x11::RequestClose(window));
  EXPECT_EQ(run.Wait(), 0);
}

// A user's language file whose tokens double each other: the menu texts would grow to about two
// billion characters. The program starts, shows its window, says which text it cut, and ends by its
// close box.
TEST_F(RealProgram, StartsWithALanguageFileWhoseTokensDoubleEachOther) {
  std::string file = "[LanguageDefinition]\r\nLanguageId=Doubling\r\n";
  for (const char* menu : {"File", "Open", "Theme", "Options", "Ear training"})
    file += std::string(menu) + "={{T0}}\r\n";
  for (int i = 0; i < 25; ++i)
    file +=
        "T" + std::to_string(i) + "={{T" + std::to_string(i + 1) + "}}{{T" + std::to_string(i + 1) + "}}\r\n";
  file += "T25=" + std::string(60, 'x') + "\r\n";
  std::filesystem::create_directories(UserFolder());
  std::ofstream(UserFolder() + "english.ini", std::ios::binary) << file;
  const std::string err = runtime.path() + "/stderr";
  ProgramRun run(home.path(), runtime.path(), "null", err);
  ASSERT_TRUE(run.ReadUntil("HIER"));
  unsigned long window = x11::WaitForWindowOfProcess(run.pid(), kPatienceMs);
  ASSERT_NE(window, 0u);
  WaitUntil([&] { return x11::ReadPixel(window, 10, 300) == 0x2C3758; });
  EXPECT_EQ(x11::ReadPixel(window, 10, 300), 0x2C3758);
  EXPECT_EQ(run.Wait(500), -1) << "ended by itself";
  EXPECT_NE(ReadWholeFile(err).find("{{File}}"), std::string::npos) << ReadWholeFile(err);
  ASSERT_TRUE(x11::RequestClose(window));
  EXPECT_EQ(run.Wait(), 0);
}

// A laptop screen of 1366 x 768, lower than the window plus its margin: the window is cut to fit once
// and stays so, and the resize is reported once, not in an endless flip between two heights.
TEST(SmallScreen, WindowSettlesAtOnceAndReportsTheResizeOnce) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  ASSERT_TRUE(x11::StartPrivateDisplay(1366, 768)) << "needs Xvfb";
  x11::Disconnect();
  ASSERT_TRUE(x11::Connect());
  TempFolder home, runtime;
  ::chmod(runtime.path().c_str(), 0700);
  {
    ProgramRun run(home.path(), runtime.path());
    ASSERT_TRUE(run.ReadUntil("768", kPatienceMs));
    unsigned long window = x11::WaitForWindowOfProcess(run.pid(), kPatienceMs);
    ASSERT_NE(window, 0u);
    // Wait a second: the output keeps arriving while the program runs.
    run.ReadUntil("nothing prints this", 1000);
    int w = 0, h = 0;
    x11::WindowSize(window, w, h);
    run.ReadUntil("nothing prints this", 500);
    int w2 = 0, h2 = 0;
    x11::WindowSize(window, w2, h2);
    EXPECT_EQ(h2, h) << "the window still changes its height";
    EXPECT_LE(h, 768);

    std::vector<std::string> lines = run.Lines();
    const auto first = std::find(lines.begin(), lines.end(), "alles bei Resize");
    ASSERT_NE(first, lines.end());
    ASSERT_GE(lines.end() - first, 3);
    EXPECT_EQ(first[1], "700");
    EXPECT_EQ(first[2], "768");
    std::string said;
    for (const std::string& line : lines) said += line + " | ";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "alles bei Resize"), 1) << said;
    x11::RequestClose(window);
    EXPECT_EQ(run.Wait(kPatienceMs), 0);
  }
  x11::Disconnect();
  ::setenv("DISPLAY", saved.c_str(), 1);
  x11::Connect();
}

// A user's own lessons, added after the first start.
const char kOwnLessons[] = "\r\n[Meine Quinten]\r\nName=Meine Quinten\r\n";

TEST_F(RealProgram, RenamedExecutableKeepsTheUsersLessons) {
  // A distribution's wrapper or a versioned name: the copy still holds its data archive.
  const std::string exe = home.path() + "/bin/kelvo-1.11";
  std::filesystem::create_directories(home.path() + "/bin");
  std::filesystem::copy_file(KELVO_EXE, exe);
  StartAndClose(home.path(), runtime.path(), exe);
  ASSERT_TRUE(std::filesystem::exists(UserFolder() + "Lektionen.ini"));
  std::ofstream(UserFolder() + "Lektionen.ini", std::ios::app) << kOwnLessons;
  const std::string lessons = ReadWholeFile(UserFolder() + "Lektionen.ini");
  StartAndClose(home.path(), runtime.path(), exe);
  EXPECT_EQ(ReadWholeFile(UserFolder() + "Lektionen.ini"), lessons);
}

// Root reads a mode-000 file all the same: the program then runs as the user nobody, from a copy in
// a home that user owns.
TEST_F(RealProgram, SettingsFileThatCannotBeReadKeepsTheStudentsLessons) {
  struct Case {
    const char* what;
    bool folder;
  } cases[] = {{"a folder named like the settings file", true}, {"a settings file no one may read", false}};
  for (const auto& c : cases) {
    TempFolder student;
    const std::string user = student.path() + "/.local/share/Veltrasson/Kelvo/";
    std::filesystem::create_directories(user);
    std::ofstream(user + "Lektionen.ini") << kOwnLessons;
    const std::string settings = "[Allgemein]\r\nSprache=0\r\n";
    if (c.folder) {
      std::filesystem::create_directories(user + "Kelvo.Ini");
    } else {
      std::ofstream(user + "Kelvo.Ini") << settings;
      ::chmod((user + "Kelvo.Ini").c_str(), 0);
    }
    std::string exe = KELVO_EXE;
    std::vector<std::string> wrapper;
    if (geteuid() == 0 && !c.folder) ASSERT_TRUE(HandToNobody(student.path(), runtime.path(), exe, wrapper));
    for (int start = 1; start <= 2; ++start) {
      std::string said = StartAndClose(student.path(), runtime.path(), exe, wrapper);
      EXPECT_EQ(LinesContaining(said, "Kelvo.Ini"), 1u) << c.what << ", start " << start << ": " << said;
      EXPECT_EQ(LinesContaining(said, "cannot read"), 1u) << c.what << ", start " << start << ": " << said;
    }
    EXPECT_EQ(ReadWholeFile(user + "Lektionen.ini"), kOwnLessons) << c.what;
    if (c.folder) {
      EXPECT_TRUE(std::filesystem::is_directory(user + "Kelvo.Ini")) << c.what;
    } else {
      ::chmod((user + "Kelvo.Ini").c_str(), 0600);
      EXPECT_EQ(ReadWholeFile(user + "Kelvo.Ini"), settings) << c.what;
    }
    std::filesystem::remove(runtime.path() + "/stderr");
  }
}

std::vector<std::string> LeftoverTemporaryFiles(const std::string& folder) {
  std::vector<std::string> found;
  for (auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.path().filename().string().find(".tmp-") != std::string::npos) found.push_back(e.path().string());
  return found;
}

TEST_F(RealProgram, FileSizeLimitFailsTheSaveNotTheProgram) {
  std::filesystem::create_directories(UserFolder());
  // Larger than the limit, so the start's save of it cannot fit.
  const std::string settings =
      "[Allgemein]\r\nSprache=0\r\n[Notizen]\r\nText=" + std::string(64 * 1024, 'x') + "\r\n";
  std::ofstream(UserFolder() + "Kelvo.Ini") << settings;
  // As a student's shell sets it; the unit of ulimit -f differs between shells, 16 of them are at most 16 KB.
  std::string said =
      StartAndClose(home.path(), runtime.path(), KELVO_EXE, {"/bin/sh", "-c", "ulimit -f 16 && exec \"$0\""});
  EXPECT_EQ(LinesContaining(said, "could not save " + UserFolder() + "Kelvo.Ini"), 1u) << said;
  EXPECT_EQ(ReadWholeFile(UserFolder() + "Kelvo.Ini"), settings);
  EXPECT_EQ(LeftoverTemporaryFiles(UserFolder()), std::vector<std::string>{});
}

TEST_F(RealProgram, StartRemovesStaleTemporaryFilesAndSavesThroughALinkedSettingsFile) {
  std::filesystem::create_directories(UserFolder() + "tempSounds");
  std::filesystem::create_directories(home.path() + "/dotfiles");
  std::ofstream(home.path() + "/dotfiles/kelvo.ini") << "[Allgemein]\r\nSprache=0\r\nLastStart=old\r\n";
  std::filesystem::create_symlink("../../../../dotfiles/kelvo.ini", UserFolder() + "Kelvo.Ini");
  // A save killed an hour ago, one of them in a folder of the user folder, and one under way.
  for (const char* name :
       {"Kelvo.Ini.tmp-Ab12Cd", "tempSounds/temp.ogg.tmp-zz00ZZ", "Lektionen.ini.tmp-Q1w2E3"})
    std::ofstream(UserFolder() + name) << "half a save";
  auto hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(UserFolder() + "Kelvo.Ini.tmp-Ab12Cd", hour_ago);
  std::filesystem::last_write_time(UserFolder() + "tempSounds/temp.ogg.tmp-zz00ZZ", hour_ago);

  StartAndClose(home.path(), runtime.path());
  EXPECT_EQ(LeftoverTemporaryFiles(UserFolder()),
            std::vector<std::string>{UserFolder() + "Lektionen.ini.tmp-Q1w2E3"});
  EXPECT_TRUE(std::filesystem::is_symlink(UserFolder() + "Kelvo.Ini"));
  std::string settings = ReadWholeFile(home.path() + "/dotfiles/kelvo.ini");
  EXPECT_NE(settings.find("Sprache=0\r\n"), std::string::npos) << settings;
  EXPECT_EQ(settings.find("LastStart=old"), std::string::npos) << settings;
}
// About 1 MB of language file, 199 000 tokens in the File menu's text: the start is as quick as
// with the shipped files, so a close request right after it is answered (the wait is the usual one
// for a program's end, which a busy machine needs).
TEST_F(RealProgram, ALargeLanguageFileStartsAndAnswersACloseRequest) {
  std::string file = "[LanguageDefinition]\r\nLanguageId=Large\r\nFile=";
  for (int i = 0; i < 199000; ++i) file += "{{e}}";
  file += "\r\ne=\r\n";
  std::filesystem::create_directories(UserFolder());
  std::ofstream(UserFolder() + "english.ini", std::ios::binary) << file;
  ProgramRun run(home.path(), runtime.path());
  unsigned long window = x11::WaitForWindowOfProcess(run.pid(), kPatienceMs);
  ASSERT_NE(window, 0u);
  // The title is set after the menus: the start-up has localised the large text by then.
  EXPECT_EQ(SettledTitle(window, "KELVO Ear training 1.11"), "KELVO Ear training 1.11");
  ASSERT_TRUE(x11::RequestClose(window));
  EXPECT_EQ(run.Wait(), 0);
}

// A close request sent the moment the window shows, as an impatient user or a session manager does:
// each ends the program (a window made anew behind the first one once swallowed it).
TEST_F(RealProgram, ACloseRequestAsSoonAsTheWindowShowsEndsIt) {
  for (int start = 0; start < 3; ++start) {
    TempFolder fresh;
    ProgramRun run(fresh.path(), runtime.path());
    unsigned long window = x11::WaitForWindowOfProcess(run.pid(), kPatienceMs);
    ASSERT_NE(window, 0u) << "start " << start;
    ASSERT_TRUE(x11::RequestClose(window));
    EXPECT_EQ(run.Wait(), 0) << "start " << start;
  }
}

}  // namespace
