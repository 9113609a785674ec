/*
 * Tests the first start, which copies every file named in the copy list Setup.Lst from the data
 * path into the user folder. The list's .XX entry is installed without that suffix, taken from the
 * lesson set that the language slot picks. The user folder counts as set up when it holds the
 * settings file under any spelling. Without that file, a start copies the list over whatever is
 * there. With it, a start only adds files missing under every spelling and never overwrites one. A
 * settings file that exists but cannot be read is never taken for a first start.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "core/first_run.h"
#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/stream.h"
#include "platform/daten.h"
#include "test_home.h"

namespace {

// The data path points at a plain folder holding a small copy list and its files.
class FirstRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data path ends in a slash because list entries are appended to it directly.
    DatenPfad = home.Path("daten/");
    // Slot 1 makes a plain KopiereAppDateien() pick the German set. TearDown restores it because
    // one test switches to slot 0.
    AktSprache = 1;
    // The list starts with a UTF-8 byte-order mark and uses CR LF line ends. missing.png has no
    // file in the data folder, so it shows that a missing source is skipped.
    home.Write("daten/Setup.Lst", "\xEF\xBB\xBFLektionen.ini.XX\r\nlogo.png\r\nmissing.png\r\ninfo.html\r\n");
    home.Write("daten/Lektionen.ini.de", "[Intervall 1]\r\nName=Deutsch\r\n");
    home.Write("daten/Lektionen.ini.en", "[Intervall 1]\r\nName=English\r\n");
    home.Write("daten/logo.png", "logo");
    home.Write("daten/info.html", "<html></html>");
  }
  void TearDown() override { AktSprache = 1; }

  std::string User(const std::string& name) const { return home.UserFolder() + name; }
  bool UserHas(const std::string& name) const { return std::filesystem::exists(User(name)); }

  FreshHome home;
};

TEST_F(FirstRun, InstallsTheListIntoANewUserFolder) {
  ASSERT_FALSE(std::filesystem::exists(home.UserFolder()));
  KopiereAppDateien();
  // Slot 1 turns Lektionen.ini.XX into Lektionen.ini filled from the .de copy.
  EXPECT_EQ(home.Read(".local/share/Veltrasson/Kelvo/Lektionen.ini"), "[Intervall 1]\r\nName=Deutsch\r\n");
  EXPECT_TRUE(UserHas("logo.png"));
  EXPECT_TRUE(UserHas("info.html"));
  EXPECT_FALSE(UserHas("missing.png"));
  // Only the chosen set is installed, under the bare name; the language copy itself is not.
  EXPECT_FALSE(UserHas("Lektionen.ini.de"));
}

TEST_F(FirstRun, LanguageSlotPicksTheLessonSet) {
  home.Write("daten/Lektionen.ini", "[Intervall 1]\r\nName=User language\r\n");
  const struct {
    const char* what;
    int slot;
    const char* name;
  } cases[] = {
      {"English", 0, "English"},
      {"German", 1, "Deutsch"},
      {"Czech, which has no set: English", 2, "English"},
      {"user language: the bare set", 3, "User language"},
      {"slot beyond the table: the bare set", 7, "User language"},
  };
  // Slot 2 has no set of its own and falls back to English. Slots 3 and 7 take the bare
  // Lektionen.ini that this test adds.
  for (const auto& c : cases) {
    std::filesystem::remove_all(home.UserFolder());
    // Clearing the cache makes each read see this case's copy instead of the text cached for the
    // case before.
    IniClass::Liste.clear();
    KopiereAppDateien(c.slot);
    EXPECT_EQ(IniClass::Lesen(AppPfad + u"Lektionen.ini", u"Intervall 1", u"Name"), FromUtf8(c.name))
        << c.what;
    EXPECT_TRUE(UserHas("logo.png")) << c.what;
  }
  // Without a bare set a user language gets the English one too.
  std::filesystem::remove(home.path() + "/daten/Lektionen.ini");
  std::filesystem::remove_all(home.UserFolder());
  IniClass::Liste.clear();
  // With the bare set removed, slot 3 falls back to the English set like slot 2.
  KopiereAppDateien(3);
  EXPECT_EQ(IniClass::Lesen(AppPfad + u"Lektionen.ini", u"Intervall 1", u"Name"), u"English");
}

TEST_F(FirstRun, SecondStartInstallsNothingAndDeletedSettingsInstallAgain) {
  KopiereAppDateien();
  // This write creates Kelvo.Ini, which marks the folder as set up.
  xxxIni::Schreiben(u"Allgemein", u"LastStart", u"14 Dec 2026 08:00:00");
  home.Write(".local/share/Veltrasson/Kelvo/logo.png", "changed by the user");
  KopiereAppDateien();
  EXPECT_EQ(home.Read(".local/share/Veltrasson/Kelvo/logo.png"), "changed by the user");

  // Without the settings file the next start is a first start again, so the user's logo.png is
  // overwritten with the list's copy.
  std::filesystem::remove(User("Kelvo.Ini"));
  KopiereAppDateien();
  EXPECT_EQ(home.Read(".local/share/Veltrasson/Kelvo/logo.png"), "logo");
}

TEST_F(FirstRun, CopiedLessonFileIsReadAfreshNotFromTheCache) {
  KopiereAppDateien();
  Text lessons = AppPfad + u"Lektionen.ini";
  EXPECT_EQ(IniClass::Lesen(lessons, u"Intervall 1", u"Name"), u"Deutsch");
  std::filesystem::remove(User("Kelvo.Ini"));
  AktSprache = 0;
  // The first read cached Lektionen.ini. The English text read afterwards shows the copy dropped
  // that cache entry.
  KopiereAppDateien();
  EXPECT_EQ(IniClass::Lesen(lessons, u"Intervall 1", u"Name"), u"English");
}

TEST_F(FirstRun, MarkerIsTheSettingsFileIgnoringCase) {
  KopiereAppDateien();
  // A settings file spelled otherwise by hand still marks the folder as set up.
  home.Write(".local/share/Veltrasson/Kelvo/kelvo.ini", "[Allgemein]\r\nSprache=1\r\n");
  home.Write(".local/share/Veltrasson/Kelvo/logo.png", "mine");
  KopiereAppDateien();
  EXPECT_EQ(home.Read(".local/share/Veltrasson/Kelvo/logo.png"), "mine");
}

// Under a file-size limit (as on a nearly full disk) the larger files cannot be copied, while the
// settings file, written after the copies, still fits.
TEST_F(FirstRun, EveryStartInstallsWhatIsMissingAndOverwritesNothing) {
  // With a 10-byte limit only the 4-byte logo.png fits. The 13-byte info.html and the 29-byte
  // lesson set fail.
  WithFileSizeLimit(10, [] { KopiereAppDateien(); });
  xxxIni::Schreiben(u"Allgemein", u"LastStart", u"now");
  ASSERT_TRUE(UserHas("logo.png"));
  ASSERT_FALSE(UserHas("info.html"));
  ASSERT_FALSE(UserHas("Lektionen.ini"));

  home.Write(".local/share/Veltrasson/Kelvo/logo.png", "changed by the user");
  // The settings file exists now, so this start only fills gaps: info.html and Lektionen.ini
  // arrive while the changed logo stays.
  KopiereAppDateien();
  EXPECT_EQ(home.Read(".local/share/Veltrasson/Kelvo/info.html"), "<html></html>");
  EXPECT_EQ(IniClass::Lesen(AppPfad + u"Lektionen.ini", u"Intervall 1", u"Name"), u"Deutsch");
  EXPECT_EQ(home.Read(".local/share/Veltrasson/Kelvo/logo.png"), "changed by the user");
  EXPECT_FALSE(UserHas("missing.png"));

  // A file the user deleted comes back; one spelled otherwise is there already.
  std::filesystem::remove(User("info.html"));
  // The upper-case spelling already counts as logo.png, so no second copy appears.
  std::filesystem::rename(User("logo.png"), User("LOGO.PNG"));
  KopiereAppDateien();
  EXPECT_TRUE(UserHas("info.html"));
  EXPECT_FALSE(UserHas("logo.png"));
}

// What a start does with the user's files, as the student; gives its standard error.
std::string StartAsStudent(const std::string& home, bool read_error) {
  return RunAsStudent(home, [read_error] {
    IniClass::Liste.clear();
    if (read_error) {
      FailingReadName = "Kelvo.Ini";
      // Every read of Kelvo.Ini through Stream now fails with an error.
      Stream::ReadCall = ReadFailingOnName;
    }
    Stream::RemoveStaleTemporaryFiles(AppPfad, 60);
    KopiereAppDateien();
    xxxIni::Schreiben(u"Allgemein", u"LastStart", u"now");
    // Both settings writes must add nothing to the one line about the unreadable file.
    xxxIni::Schreiben(u"Allgemein", u"Sprache", u"0");
  });
}

TEST_F(FirstRun, SettingsFileThatCannotBeReadIsNeverTakenForAFirstStart) {
  const std::string settings = "[Allgemein]\r\nSprache=1\r\nInstrument=2\r\n";
  const std::string lessons = "[Intervall 1]\r\nName=Meine Quinten\r\n";
  struct Case {
    const char* what;
    bool folder;
    bool mode_000;
    bool read_error;
  } cases[] = {
      {"a folder named like the settings file", true, false, false},
      {"a settings file no one may read", false, true, false},
      {"a read error in the settings file", false, false, true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(home.UserFolder());
    IniClass::Liste.clear();
    KopiereAppDateien();
    home.Write(".local/share/Veltrasson/Kelvo/Lektionen.ini", lessons);
    const std::string file = User("Kelvo.Ini");
    if (c.folder) {
      std::filesystem::create_directories(file);
    } else {
      home.Write(".local/share/Veltrasson/Kelvo/Kelvo.Ini", settings);
      if (c.mode_000) ::chmod(file.c_str(), 0);
    }
    // Each of two starts must say exactly one line naming the file.
    for (int start = 1; start <= 2; ++start) {
      std::string said = StartAsStudent(home.path(), c.read_error);
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1)
          << c.what << " start " << start << ": " << said;
      EXPECT_NE(said.find("cannot read " + file), std::string::npos) << c.what << ": " << said;
    }
    // The lesson file the student wrote is intact, so neither start copied the list as on a first
    // start.
    EXPECT_EQ(home.Read(".local/share/Veltrasson/Kelvo/Lektionen.ini"), lessons) << c.what;
    if (c.folder) {
      EXPECT_TRUE(std::filesystem::is_directory(file)) << c.what;
    } else {
      ::chmod(file.c_str(), 0644);
      EXPECT_EQ(ReadWholeFile(file), settings) << c.what;
    }
  }
}

TEST(DataArchive, FoldersAndTheRealCopyList) {
  FreshHome home;
  RegisterDataArchive();
  EXPECT_EQ(AppPfad, home.Path(".local/share/Veltrasson/Kelvo/"));
  // The data path points into a ZIP archive built into the program.
  EXPECT_EQ(DatenPfad, u"ZIP::Incbin::DATEN.ZIP//");
  EXPECT_EQ(FileExists(DatenPfad + u"Setup.Lst"), 1);
  // Names inside the archive are found under any spelling, with or without the utf8:: prefix.
  EXPECT_EQ(FileExists(DatenPfad + u"SETUP.LST"), 1);
  EXPECT_EQ(FileExists(u"utf8::" + DatenPfad + u"setup.lst"), 1);
  EXPECT_EQ(FileExists(DatenPfad + u"Setup.Lst2"), 0);
  EXPECT_EQ(FileExists(DatenPfad + u"Piano0.ogg"), 1);
  EXPECT_EQ(FileExists(DatenPfad + u"Piano37.ogg"), 0);
  // The lists file ends without a line break; its last key still reads whole.
  EXPECT_EQ(IniClass::Lesen(DatenPfad + u"LISTEN.INI", u"GM", u"87"), u"Lead and Bass");
  Stream::LineReader list;
  ASSERT_TRUE(list.Open(u"utf8::" + DatenPfad + u"Setup.Lst"));
  std::vector<Text> lines;
  while (!list.AtEnd()) lines.push_back(list.ReadLine());
  EXPECT_EQ(lines, (std::vector<Text>{u"Lektionen.ini.XX", u"InfoFoto.png", u"InfoName.png", u"logo.png",
                                      u"info.html", u"Anleitung.html"}));
}

}  // namespace
