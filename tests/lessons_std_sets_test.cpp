// The full lesson set of the language copied over the user's lesson file: byte for byte where the
// archive has a set, untouched where it has none, and the lessons the student made with the wizard
// (or changed) carried over instead of lost.
#include <gtest/gtest.h>

#include <string>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/stream.h"
#include "lessons/std_sets.h"
#include "platform/daten.h"
#include "test_home.h"

namespace {

class StdSets : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDataArchive();
    Stream::CreateFolder(AppPfad);
  }
  void TearDown() override { AktSprache = 1; }

  // Runs the copy in a language and hands back what it printed.
  static std::string CopyIn(int sprache) {
    AktSprache = sprache;
    testing::internal::CaptureStdout();
    KopiereStdDateien();
    return testing::internal::GetCapturedStdout();
  }
  static Text File() { return AppPfad + u"Lektionen.ini"; }
  static Text Read(const Text& section, const Text& key) { return IniClass::Lesen(File(), section, key); }
  std::string Lessons() const { return home.Read(".local/share/Veltrasson/Kelvo/Lektionen.ini"); }
  void SetLessons(const std::string& bytes) const {
    home.Write(".local/share/Veltrasson/Kelvo/Lektionen.ini", bytes);
  }

  static std::string FullGermanSet() { return ReadWholeFile(KELVO_SOURCE_DIR "/data/LektionenVoll.ini.de"); }
  static std::string Archive(const std::string& name) {
    return ReadWholeFile(KELVO_SOURCE_DIR "/data/" + name);
  }

  FreshHome home;
};

TEST_F(StdSets, GermanCopiesTheFullSetByteForByteAndCreatesAMissingFile) {
  std::string said = CopyIn(1);
  EXPECT_EQ(Lessons(), FullGermanSet());
  EXPECT_NE(said.find("KOPIERE STD!\nsource LektionenVoll.ini\n"), std::string::npos) << said;
  EXPECT_EQ(Read(u"Intervall 22", u"Level").empty(), false);
}

TEST_F(StdSets, WithoutASetTheFileStaysButIsReadAgainFromDisk) {
  for (int sprache : {0, 2, 3, 7}) {
    IniClass::Liste.clear();
    SetLessons("[Intervall 1]\r\nName=before\r\n");
    EXPECT_EQ(Read(u"Intervall 1", u"Name"), u"before");
    // Changed behind the cache's back; the copy drops the cached file although it writes nothing.
    SetLessons("[Intervall 1]\r\nName=after\r\n");
    std::string said = CopyIn(sprache);
    EXPECT_EQ(Lessons(), "[Intervall 1]\r\nName=after\r\n") << sprache;
    EXPECT_EQ(Read(u"Intervall 1", u"Name"), u"after") << sprache;
    EXPECT_NE(said.find("KOPIERE STD!\nsource LektionenVoll.ini\n"), std::string::npos) << sprache;
  }
}

TEST_F(StdSets, GermanEnglishGermanKeepsTheGermanSet) {
  CopyIn(1);
  CopyIn(0);
  EXPECT_EQ(Lessons(), FullGermanSet());
  CopyIn(1);
  EXPECT_EQ(Lessons(), FullGermanSet());
}

TEST_F(StdSets, StandardLessonsOfTheFirstSetsAreReplacedNotCarried) {
  for (const char* first : {"Lektionen.ini.de", "Lektionen.ini.en"}) {
    SetLessons(Archive(first));
    CopyIn(1);
    EXPECT_EQ(Lessons(), FullGermanSet()) << first;
  }
}

TEST_F(StdSets, WizardLessonsAndAChangedStandardLessonSurviveASwitchToGermanAndARestart) {
  CopyIn(1);
  // The wizard writes through the ini cache, which saves the whole file (as ISO-8859-1).
  IniClass::Schreiben(File(), u"Intervall 23", u"Name", u"Meine Terzen \u00FCben");
  IniClass::Schreiben(File(), u"Intervall 23", u"Taster", u"3|4|");
  IniClass::Schreiben(File(), u"Akkord 15", u"Name", u"Meine Akkorde");
  Text standard_name = Read(u"Intervall 5", u"Name");
  IniClass::Schreiben(File(), u"Intervall 5", u"Name", u"Meine Fassung");

  CopyIn(0);
  CopyIn(1);
  std::string after_switch = Lessons();
  EXPECT_EQ(after_switch.compare(0, FullGermanSet().size(), FullGermanSet()), 0)
      << "the set comes first, whole";
  EXPECT_EQ(Read(u"Intervall 23", u"Name"), u"Meine Terzen \u00FCben");
  EXPECT_EQ(Read(u"Intervall 23", u"Taster"), u"3|4|");
  EXPECT_EQ(Read(u"Akkord 15", u"Name"), u"Meine Akkorde");
  // The changed lesson moves to the first number that neither the set nor the student's lessons use.
  EXPECT_EQ(Read(u"Intervall 5", u"Name"), standard_name);
  EXPECT_EQ(Read(u"Intervall 24", u"Name"), u"Meine Fassung");
  EXPECT_EQ(Read(u"Intervall 24", u"Level"), Read(u"Intervall 5", u"Level"));

  // A restart copies twice more; nothing is added twice.
  CopyIn(1);
  CopyIn(1);
  EXPECT_EQ(Lessons(), after_switch);
  EXPECT_EQ(Read(u"Intervall 25", u"Name"), u"");
}

TEST_F(StdSets, CarriedLessonsTakeTheEncodingOfTheSet) {
  const struct {
    const char* what;
    std::string fresh, old, expected;
  } cases[] = {
      {"UTF-8 set: appended as UTF-8", "\xEF\xBB\xBF[Intervall 1]\r\nName=T\xC3\xB6ne\r\n",
       "[Intervall 1]\r\nName=T\xF6ne\r\n\r\n[Intervall 2]\r\nName=S\xFC\xDF\r\n",
       "\xEF\xBB\xBF[Intervall 1]\r\nName=T\xC3\xB6ne\r\n[Intervall 2]\r\nName=S\xC3\xBC\xC3\x9F\r\n\r\n"},
      {"ISO-8859-1 set: appended as ISO-8859-1", "[Intervall 1]\r\nName=T\xF6ne\r\n",
       "[Intervall 9]\r\nName=S\xFC\xDF",
       "[Intervall 1]\r\nName=T\xF6ne\r\n[Intervall 9]\r\nName=S\xFC\xDF\r\n\r\n"},
      {"ISO-8859-1 set, a text beyond it: the whole file becomes UTF-8", "[Intervall 1]\r\nName=T\xF6ne\r\n",
       "[Intervall 9]\r\nName=\xC4\x8C"
       "esky\r\n",
       "\xEF\xBB\xBF[Intervall 1]\r\nName=T\xC3\xB6ne\r\n[Intervall 9]\r\nName=\xC4\x8C"
       "esky\r\n\r\n"},
      {"nothing of the student's own", "[Intervall 1]\r\nName=A\r\n", "[Intervall 1]\r\nName=A\r\n\r\n",
       "[Intervall 1]\r\nName=A\r\n"},
  };
  for (const auto& c : cases) {
    std::vector<Text> sets{Stream::DecodeText(c.fresh)};
    EXPECT_EQ(MergeStudentLessons(c.fresh, c.old, sets), c.expected) << c.what;
  }
}

TEST_F(StdSets, SuffixFollowsTheLanguageSlot) {
  const struct {
    int sprache;
    const char16_t* entry;
  } cases[] = {{0, u"LektionenVoll.ini.en"}, {1, u"LektionenVoll.ini.de"}, {2, u"LektionenVoll.ini.cz"},
               {3, u"LektionenVoll.ini"},    {8, u"LektionenVoll.ini"},    {-1, u"LektionenVoll.ini"}};
  for (const auto& c : cases) EXPECT_EQ(FullSetEntry(c.sprache), c.entry) << c.sprache;
}

}  // namespace
