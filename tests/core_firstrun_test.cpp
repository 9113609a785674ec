#include <gtest/gtest.h>

#include <filesystem>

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
    DatenPfad = home.Path("daten/");
    ExeName = u"Kelvo";
    AktSprache = 1;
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
  EXPECT_EQ(home.Read(".local/share/Veltrasson/Kelvo/Lektionen.ini"), "[Intervall 1]\r\nName=Deutsch\r\n");
  EXPECT_TRUE(UserHas("logo.png"));
  EXPECT_TRUE(UserHas("info.html"));
  EXPECT_FALSE(UserHas("missing.png"));
  EXPECT_FALSE(UserHas("Lektionen.ini.de"));
}

TEST_F(FirstRun, LanguageSlotPicksTheLessonSet) {
  const std::pair<int, const char*> cases[] = {{0, "English"}, {1, "Deutsch"}, {2, nullptr}, {7, nullptr}};
  for (const auto& [slot, name] : cases) {
    std::filesystem::remove_all(home.UserFolder());
    IniClass::Liste.clear();
    AktSprache = slot;
    KopiereAppDateien();
    if (name)
      EXPECT_EQ(IniClass::Lesen(AppPfad + u"Lektionen.ini", u"Intervall 1", u"Name"), FromUtf8(name)) << slot;
    else
      EXPECT_FALSE(UserHas("Lektionen.ini")) << slot;
    EXPECT_TRUE(UserHas("logo.png")) << slot;
  }
}

TEST_F(FirstRun, SecondStartInstallsNothingAndDeletedSettingsInstallAgain) {
  KopiereAppDateien();
  xxxIni::Schreiben(u"Allgemein", u"LastStart", u"14 Dec 2026 08:00:00");
  home.Write(".local/share/Veltrasson/Kelvo/logo.png", "changed by the user");
  KopiereAppDateien();
  EXPECT_EQ(home.Read(".local/share/Veltrasson/Kelvo/logo.png"), "changed by the user");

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
  KopiereAppDateien();
  EXPECT_EQ(IniClass::Lesen(lessons, u"Intervall 1", u"Name"), u"English");
}

TEST_F(FirstRun, MarkerIsNamedAfterTheExecutableIgnoringCase) {
  ExeName = u"kelvo";  // the installed program file is lower case; the settings file is not
  KopiereAppDateien();
  xxxIni::Schreiben(u"Allgemein", u"LastStart", u"now");
  home.Write(".local/share/Veltrasson/Kelvo/logo.png", "mine");
  KopiereAppDateien();
  EXPECT_EQ(home.Read(".local/share/Veltrasson/Kelvo/logo.png"), "mine");
  ExeName = u"Kelvo";
}

TEST(DataArchive, FoldersAndTheRealCopyList) {
  FreshHome home;
  RegisterDataArchive();
  EXPECT_EQ(AppPfad, home.Path(".local/share/Veltrasson/Kelvo/"));
  EXPECT_EQ(DatenPfad, u"ZIP::Incbin::DATEN.ZIP//");
  EXPECT_EQ(FileExists(DatenPfad + u"Setup.Lst"), 1);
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
