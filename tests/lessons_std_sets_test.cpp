// The full lesson set of the language copied over the user's lesson file: byte for byte where the
// archive has a set, untouched where it has none, and the lessons the student made with the wizard
// (or changed) carried over instead of lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/first_run.h"
#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/problem.h"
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
  // The sets as an earlier version shipped them: before the first sets' lessons had a level and
  // before "Intervall 17" and "Akkord 12" of the full set asked one more interval or chord.
  static std::string Earlier(const std::string& name) {
    return ReadWholeFile(KELVO_SOURCE_DIR "/tests/fixtures/earlier_sets/" + name);
  }
  // Lesson files as an earlier version left them after a German start: it kept the standard lessons
  // of a still earlier set it did not know word for word under new numbers, as if the student had
  // changed them.
  static std::string EarlierCopies(const std::string& name) {
    return ReadWholeFile(KELVO_SOURCE_DIR "/tests/fixtures/earlier_copies/" + name);
  }
  // The section names of a lesson file, in order.
  static std::vector<std::string> Sections(const std::string& bytes) {
    std::vector<std::string> names;
    std::istringstream in(bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] == '[') names.push_back(line.substr(1, line.find(']') - 1));
    return names;
  }
  // Runs the copy in each language in turn and hands back the problem lines it said.
  static std::vector<std::string> LinesOfCopiesIn(const std::vector<int>& languages) {
    std::vector<std::string> lines;
    SetProblemHandler([&lines](const ProblemLine& line) { lines.push_back(line.English()); });
    lines.clear();  // what earlier tests left for a handler to come
    for (int sprache : languages) CopyIn(sprache);
    SetProblemHandler(nullptr);
    return lines;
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

TEST_F(StdSets, CarriedLessonsKeepTheStudentsBytesOrText) {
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
      {"lone CR line ends, as the ini reader reads them", "\xEF\xBB\xBF[Intervall 1]\r\nName=A\r\n",
       "[Intervall 1]\rName=A\r[Intervall 30]\rName=Meine Lektion\rTaster=1|2|\r\r",
       "\xEF\xBB\xBF[Intervall 1]\r\nName=A\r\n[Intervall 30]\r\nName=Meine Lektion\r\nTaster=1|2|\r\n\r\n"},
      {"lone LF and mixed line ends", "[Intervall 1]\r\nName=A\r\n",
       "[Akkord 3]\nName=B\r\nTaster=1|\rScala1=0\n",
       "[Intervall 1]\r\nName=A\r\n[Akkord 3]\r\nName=B\r\nTaster=1|\r\nScala1=0\r\n\r\n"},
      {"one UTF-8 name among ISO-8859-1 ones: each keeps its letters",
       "\xEF\xBB\xBF[Intervall 1]\r\nName=A\r\n",
       "[Intervall 30]\r\nName=\xC3\x9C"
       "bung\r\n[Intervall 31]\r\nName=T\xF6ne\r\n",
       "\xEF\xBB\xBF[Intervall 1]\r\nName=A\r\n[Intervall 30]\r\nName=\xC3\x9C"
       "bung\r\n\r\n"
       "[Intervall 31]\r\nName=T\xC3\xB6ne\r\n\r\n"},
      {"free text before the sections and after a header's bracket",
       "\xEF\xBB\xBF[Intervall 1]\r\nName=A\r\n",
       "; meine Notizen\r\n\r\n# f\xFCr Klavier\r\n[Intervall 30] mein Liebling\r\nName=X\r\n",
       "\xEF\xBB\xBF; meine Notizen\r\n\r\n# f\xC3\xBCr Klavier\r\n[Intervall 1]\r\nName=A\r\n"
       "[Intervall 30] mein Liebling\r\nName=X\r\n\r\n"},
      // A Windows editor's lesson keeps its text, a line no reading fits its bytes.
      {"a Windows-1252 line and one no reading fits, into a UTF-8 set",
       "\xEF\xBB\xBF[Intervall 1]\r\nName=A\r\n",
       "[Intervall 30]\r\nName=Terz \x96 Sexte\r\nBeschreibung=\x81\xE9\r\n",
       "\xEF\xBB\xBF[Intervall 1]\r\nName=A\r\n[Intervall 30]\r\nName=Terz \xE2\x80\x93 Sexte\r\n"
       "Beschreibung=\x81\xE9\r\n\r\n"},
      {"the same into an ISO-8859-1 set, which the dash makes UTF-8", "[Intervall 1]\r\nName=T\xF6ne\r\n",
       "[Intervall 30]\r\nName=Terz \x96 Sexte\r\nBeschreibung=\x81\xE9\r\n",
       "\xEF\xBB\xBF[Intervall 1]\r\nName=T\xC3\xB6ne\r\n[Intervall 30]\r\nName=Terz \xE2\x80\x93 Sexte\r\n"
       "Beschreibung=\x81\xE9\r\n\r\n"},
      {"a line no reading fits leaves an ISO-8859-1 set as it is", "[Intervall 1]\r\nName=T\xF6ne\r\n",
       "[Intervall 30]\r\nName=T\xF6ne\r\nBeschreibung=\x81\xE9\r\n",
       "[Intervall 1]\r\nName=T\xF6ne\r\n[Intervall 30]\r\nName=T\xF6ne\r\nBeschreibung=\x81\xE9\r\n\r\n"},
      {"an ISO-8859-1 pair that forms UTF-8, into a UTF-8 set", "\xEF\xBB\xBF[Intervall 1]\r\nName=A\r\n",
       "[Intervall 30]\r\nName=Gru\xDF\xA0"
       "an alle\r\n[Intervall 31]\r\nName=T\xF6ne\r\n",
       "\xEF\xBB\xBF[Intervall 1]\r\nName=A\r\n[Intervall 30]\r\nName=Gru\xC3\x9F\xC2\xA0"
       "an alle\r\n\r\n[Intervall 31]\r\nName=T\xC3\xB6ne\r\n\r\n"},
      {"a changed standard lesson moves, its header's free text with it", "[Intervall 1]\r\nName=A\r\n",
       "[Intervall 1] ; meine\r\nName=Meine\r\n",
       "[Intervall 1]\r\nName=A\r\n[Intervall 2] ; meine\r\nName=Meine\r\n\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MergeStudentLessons(c.fresh, c.old, LessonFingerprints(c.fresh)), c.expected) << c.what;
  }
}

// A file an earlier version installed holds that version's standard lessons; none of them may come
// back as a lesson of the student's own.
TEST_F(StdSets, LessonFilesOfAnEarlierVersionUpgradeToExactlyTheCurrentSet) {
  const struct {
    const char* what;
    const char* earlier;
    std::vector<int> languages;
  } cases[] = {
      {"the earlier full German set, a German start", "LektionenVoll.ini.de", {1, 1}},
      {"the earlier German first set in an English student's file, a switch to German",
       "Lektionen.ini.de",
       {0, 1}},
      {"the earlier English first set, a switch to German", "Lektionen.ini.en", {0, 1}},
  };
  const std::vector<std::string> current = Sections(FullGermanSet());
  ASSERT_EQ(current.size(), 60u);
  for (const auto& c : cases) {
    IniClass::Liste.clear();
    ASSERT_FALSE(Earlier(c.earlier).empty()) << c.what;
    SetLessons(Earlier(c.earlier));
    const std::vector<std::string> said = LinesOfCopiesIn(c.languages);
    const std::vector<std::string> names = Sections(Lessons());
    EXPECT_EQ(names.size(), 60u) << c.what;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << c.what;
    EXPECT_EQ(names, current) << c.what;
    EXPECT_TRUE(Lessons() == FullGermanSet()) << c.what << ": not byte for byte the current set";
    EXPECT_TRUE(said.empty()) << c.what << ": " << (said.empty() ? "" : said[0]);
  }
}

TEST_F(StdSets, ALessonOfAnEarlierSetTheStudentChangedIsStillKept) {
  std::string earlier = Earlier("LektionenVoll.ini.de");
  const std::string name = "Name=Pentatonische Intervalle\r\n";
  ASSERT_NE(earlier.find(name), std::string::npos);
  earlier.replace(earlier.find(name), name.size(), "Name=Meine pentatonischen Intervalle\r\n");
  SetLessons(earlier);
  const std::vector<std::string> said = LinesOfCopiesIn({1, 1});

  const std::vector<std::string> names = Sections(Lessons());
  EXPECT_EQ(names.size(), 61u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  EXPECT_EQ(Lessons().compare(0, FullGermanSet().size(), FullGermanSet()), 0) << "the set comes first, whole";
  EXPECT_EQ(Read(u"Intervall 17", u"Name"), u"Pentatonische Intervalle");
  EXPECT_EQ(Read(u"Intervall 23", u"Name"), u"Meine pentatonischen Intervalle");
  // The student's lesson keeps the earlier buttons it had.
  EXPECT_EQ(Read(u"Intervall 23", u"Taster"), u"|3|5|6|8|10|12|14|");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "Kelvo: the changed standard lesson \"Intervall 17\" is kept as \"Intervall 23\"");
}

// The files that earlier version left, and how many copies of standard lessons each holds.
struct FileWithCopies {
  const char* what;
  const char* file;
  std::size_t sections;
  std::size_t copies;
};
constexpr FileWithCopies kFilesWithCopies[] = {
    {"the earlier full German set, a German start", "after_german_start_on_full_set.ini", 62, 2},
    {"an English student's earlier German first set, a German start", "after_german_start_on_first_set.ini",
     85, 25},
};
constexpr const char* kCopiesRemoved =
    "Kelvo: word-for-word copies of standard lessons under new numbers are removed: ";

// The copies go, whatever their number, and the line counts them; the current set's lessons stay
// where they are.
TEST_F(StdSets, CopiesOfStandardLessonsAnEarlierVersionKeptUnderNewNumbersAreRemoved) {
  for (const FileWithCopies& c : kFilesWithCopies) {
    IniClass::Liste.clear();
    ASSERT_EQ(Sections(EarlierCopies(c.file)).size(), c.sections) << c.what;
    SetLessons(EarlierCopies(c.file));
    const std::vector<std::string> said = LinesOfCopiesIn({1, 1, 0, 1});
    EXPECT_TRUE(Lessons() == FullGermanSet()) << c.what << ": not byte for byte the current set";
    ASSERT_EQ(said.size(), 1u) << c.what;
    EXPECT_EQ(said[0], kCopiesRemoved + std::to_string(c.copies)) << c.what;
  }
}

// Among the copies, what the student wrote stays, once: a standard lesson changed after that upgrade,
// a copy changed in one letter and a lesson of the wizard's, whose save wrote the whole file anew.
// The changed standard lesson takes the first number no lesson of the student's holds, a removed
// copy's number included.
TEST_F(StdSets, TheStudentsOwnLessonsAmongCopiesAreKeptOnceEach) {
  // `bytes` with `text` put in at the start of the name of lesson `section`.
  auto name_starting = [](std::string bytes, const std::string& section, const std::string& text) {
    const std::size_t header = bytes.find("\r\n[" + section + "]\r\n");
    const std::size_t name = bytes.find("\r\nName=", header);
    if (header != std::string::npos && name != std::string::npos) bytes.insert(name + 7, text);
    return bytes;
  };
  for (const FileWithCopies& c : kFilesWithCopies) {
    IniClass::Liste.clear();
    SetLessons(
        name_starting(name_starting(EarlierCopies(c.file), "Intervall 5", "Meine "), "Intervall 23", "*"));
    ASSERT_TRUE(IniClass::SchreibeSektionGanz(File(), u"Intervall 40",
                                              {{u"Name", u"Meine Terzen"}, {u"Taster", u"3|4|"}}))
        << c.what;
    const std::vector<std::string> said = LinesOfCopiesIn({1, 1});
    const std::string after = Lessons();

    std::vector<std::string> expected = Sections(FullGermanSet());
    expected.insert(expected.end(), {"Intervall 24", "Intervall 23", "Intervall 40"});
    EXPECT_EQ(Sections(after), expected) << c.what;
    EXPECT_EQ(after.compare(0, FullGermanSet().size(), FullGermanSet()), 0)
        << c.what << ": the set comes first";
    EXPECT_EQ(ToUtf8(Read(u"Intervall 24", u"Name")), "Meine " + ToUtf8(Read(u"Intervall 5", u"Name")))
        << c.what;
    EXPECT_EQ(Read(u"Intervall 23", u"Name").substr(0, 1), u"*") << c.what;
    EXPECT_EQ(Read(u"Intervall 40", u"Name"), u"Meine Terzen") << c.what;
    EXPECT_EQ(Read(u"Intervall 40", u"Taster"), u"3|4|") << c.what;
    ASSERT_EQ(said.size(), 1u) << c.what;
    EXPECT_EQ(said[0], kCopiesRemoved + std::to_string(c.copies - 1) +
                           "; changed standard lessons kept under new numbers: 1 (\"Intervall 5\" \u2192 "
                           "\"Intervall 24\")")
        << c.what;

    // A restart finds nothing more to do.
    EXPECT_TRUE(LinesOfCopiesIn({1, 1}).empty()) << c.what;
    EXPECT_EQ(Lessons(), after) << c.what;
  }
}

// A section goes as a copy only where it is a shipped lesson word for word, in the theme it was
// shipped in, under a number; anything else under a number the set lacks is the student's.
TEST_F(StdSets, OnlyAShippedLessonWordForWordUnderANumberOfItsThemeIsACopy) {
  const std::string set = "\xEF\xBB\xBF[Intervall 1]\r\nName=Terzen\r\nTaster=3|4|\r\n";
  const std::string older =
      "[Intervall 1]\r\nName=Gro\xC3\x9F"
      "e Terz\r\nTaster=4|\r\n";
  const struct {
    const char* what;
    std::string old;
    std::size_t removed;
  } cases[] = {
      {"a lesson of the set under another number", "[Intervall 7]\r\nName=Terzen\r\nTaster=3|4|\r\n", 1},
      {"an older set's lesson, saved again in ISO-8859-1 with blank lines",
       "[Intervall 2]\nName=Gro\xDF"
       "e Terz\n\nTaster=4|\n\n",
       1},
      {"one letter changed", "[Intervall 7]\r\nName=Terzen!\r\nTaster=3|4|\r\n", 0},
      {"a blank at a line's end", "[Intervall 7]\r\nName=Terzen \r\nTaster=3|4|\r\n", 0},
      {"a key more", "[Intervall 7]\r\nName=Terzen\r\nTaster=3|4|\r\nLevel=1\r\n", 0},
      {"in another theme", "[Akkord 7]\r\nName=Terzen\r\nTaster=3|4|\r\n", 0},
      {"under no number", "[Intervall ]\r\nName=Terzen\r\nTaster=3|4|\r\n", 0},
  };
  const std::set<std::uint64_t> shipped = [&] {
    std::set<std::uint64_t> both = LessonFingerprints(set);
    both.merge(LessonFingerprints(older));
    return both;
  }();
  for (const auto& c : cases) {
    MergeReport report;
    const std::string merged = MergeStudentLessons(set, c.old, shipped, &report);
    EXPECT_EQ(report.copies_removed, c.removed) << c.what;
    EXPECT_TRUE(report.moved.empty()) << c.what;
    if (c.removed)
      EXPECT_EQ(merged, set) << c.what;
    else
      EXPECT_NE(merged.find(c.old.substr(0, c.old.find(']') + 1)), std::string::npos)
          << c.what << ": " << merged;
  }
}

// Whatever the set in use, the table of shipped lessons knows its lessons, so that a later change of
// a set leaves the lessons it had recognisable; and it still knows those of the earlier sets.
TEST_F(StdSets, TheTableOfShippedLessonsHoldsEveryLessonOfEverySet) {
  const std::set<std::uint64_t> table = FingerprintTable(Archive("GelieferteLektionen.txt"));
  for (const char* set : {"LektionenVoll.ini.de", "Lektionen.ini.de", "Lektionen.ini.en"}) {
    for (std::uint64_t lesson : LessonFingerprints(Archive(set)))
      EXPECT_TRUE(table.count(lesson))
          << set << " has a lesson the table lacks; run tools/lessons/shipped_lessons.py";
    for (std::uint64_t lesson : LessonFingerprints(Earlier(set)))
      EXPECT_TRUE(table.count(lesson)) << "the earlier " << set << " has a lesson the table lacks";
  }
}

// A file holding thousands of changed copies of a standard lesson (a sync tool gone wrong) moves
// them all in one start, and says so in one line.
TEST_F(StdSets, LessonsMovedToNewNumbersAreSaidInOneLine) {
  // The set's first interval lesson word for word under a number the set does not use.
  const std::string set = FullGermanSet();
  const std::size_t first = set.find("[Intervall 1]\r\n");
  ASSERT_NE(first, std::string::npos);
  const std::size_t body = first + std::string("[Intervall 1]").size();
  const std::string shipped_copy = "[Intervall 3000]" + set.substr(body, set.find("\r\n[", body) + 2 - body);
  const struct {
    const char* what;
    int copies;
    std::string line;
    bool shipped = false;  // a word-for-word copy of a shipped lesson beside them, removed
  } cases[] = {
      {"one", 1, "Kelvo: the changed standard lesson \"Intervall 1\" is kept as \"Intervall 23\""},
      {"three, all named: nothing left to hint at", 3,
       "Kelvo: 3 changed standard lessons are kept under new numbers ("
       "\"Intervall 1\" \u2192 \"Intervall 23\", \"Intervall 1\" \u2192 \"Intervall 24\", "
       "\"Intervall 1\" \u2192 \"Intervall 25\")"},
      {"two thousand", 2000,
       "Kelvo: 2000 changed standard lessons are kept under new numbers ("
       "\"Intervall 1\" \u2192 \"Intervall 23\", \"Intervall 1\" \u2192 \"Intervall 24\", "
       "\"Intervall 1\" \u2192 \"Intervall 25\", \u2026); "
       "1923 of them the lesson browser does not list (only numbers 0 to 99)"},
      {"two thousand and a copy removed", 2000,
       "Kelvo: word-for-word copies of standard lessons under new numbers are removed: 1; "
       "changed standard lessons kept under new numbers: 2000 ("
       "\"Intervall 1\" \u2192 \"Intervall 23\", \"Intervall 1\" \u2192 \"Intervall 24\", "
       "\"Intervall 1\" \u2192 \"Intervall 25\", \u2026), "
       "1923 of them not listed by the lesson browser (only numbers 0 to 99)",
       true},
  };
  for (const auto& c : cases) {
    IniClass::Liste.clear();
    std::string file = set;
    if (c.shipped) file += shipped_copy;
    for (int i = 0; i < c.copies; ++i) file += "[Intervall 1]\r\nName=Kopie " + std::to_string(i) + "\r\n";
    SetLessons(file);
    testing::internal::CaptureStderr();
    const std::vector<std::string> said = LinesOfCopiesIn({1, 1, 0, 1});
    const std::string stderr_text = testing::internal::GetCapturedStderr();
    ASSERT_EQ(said.size(), 1u) << c.what;
    EXPECT_EQ(said[0], c.line) << c.what;
    EXPECT_EQ(stderr_text, c.line + "\n") << c.what;
    EXPECT_EQ(Sections(Lessons()).size(), 60u + c.copies) << c.what;
    EXPECT_EQ(Read(u"Intervall " + IntToText(22 + c.copies), u"Name"), u"Kopie " + IntToText(c.copies - 1))
        << c.what;
  }
}

// A lesson as the wizard writes it, "Schwer" and all, into an English student's file, whose interval
// numbers stop at 11; the German set has an "Intervall 12" of its own.
constexpr const char* kWizardLesson =
    "[Intervall 12]\r\nName=Meine Sexten\r\nTaster=|8|9|\r\nScala1=0|2|4|5|7|9|11\r\nScala2=0\r\n"
    "Scala3=0\r\nSchwer=2\r\nLevel=3\r\nRichtung=1\r\nBeschreibung=Kleine und gro&szlig;e Sexte\r\n";
constexpr const char* kWizardLessonMoved =
    "Kelvo: your own lesson \"Intervall 12\" is kept as \"Intervall 23\", as a standard lesson uses its "
    "number";

// An editor that ends the last line without a line end made earlier versions append the next
// section to it: "…the chord stays at rest.[Intervall 12]". The ini reader finds that header and ends
// the lesson before at its "["; the merge takes the file apart the same way, and adds no more than a
// line end.
TEST_F(StdSets, AHeaderAnEarlierVersionAppendedToTheLastLineStartsALessonOfItsOwn) {
  auto without_last_line_end = [](std::string bytes) {
    while (!bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n')) bytes.pop_back();
    return bytes;
  };
  const std::string wizard_moved = "[Intervall 23]" + std::string(kWizardLesson).substr(14) + "\r\n";
  const struct {
    const char* what;
    std::string file;
    std::string kept;  // what follows the German set in the merged file
    std::vector<std::string> said;
  } cases[] = {
      {"the wizard's lesson on the last line of the English set: the set's \"Added sixth\" is its "
       "standard lesson again and goes",
       without_last_line_end(Archive("Lektionen.ini.en")) + kWizardLesson,
       wizard_moved,
       {kWizardLessonMoved}},
      {"on the last line of a lesson of the student's own, lines ended by LF",
       "[Intervall 30]\nName=Quarten\nBeschreibung=Nur Quarten.[Intervall 12] \nName=Meine Sexten\n"
       "Schwer=1\n",
       "[Intervall 30]\r\nName=Quarten\r\nBeschreibung=Nur Quarten.\r\n\r\n"
       "[Intervall 23] \r\nName=Meine Sexten\r\nSchwer=1\r\n\r\n",
       {kWizardLessonMoved}},
      {"an ISO-8859-1 line keeps its letters in each piece, also in one that alone reads as UTF-8",
       "[Intervall 30]\r\nName=Quarten\r\nBeschreibung=T\xC3\xB6ne[Intervall 12] f\xFCr mich\r\n"
       "Name=Meine Sexten\r\nSchwer=1\r\n",
       "[Intervall 30]\r\nName=Quarten\r\nBeschreibung=T\xC3\x83\xC2\xB6ne\r\n\r\n"
       "[Intervall 23] f\xC3\xBCr mich\r\nName=Meine Sexten\r\nSchwer=1\r\n\r\n",
       {kWizardLessonMoved}},
      {"a \"[\" that closes no header on its line stays where it is",
       "[Intervall 30]\r\nName=Akkorde [Dur und Moll\r\nBeschreibung=[] und ] [ bleiben",
       "[Intervall 30]\r\nName=Akkorde [Dur und Moll\r\nBeschreibung=[] und ] [ bleiben\r\n\r\n",
       {}},
  };
  for (const auto& c : cases) {
    IniClass::Liste.clear();
    SetLessons(c.file);
    EXPECT_EQ(LinesOfCopiesIn({1, 1}), c.said) << c.what;
    const std::string after = Lessons();
    EXPECT_EQ(after, FullGermanSet() + c.kept) << c.what;
    EXPECT_TRUE(LinesOfCopiesIn({1, 1}).empty()) << c.what;
    EXPECT_EQ(Lessons(), after) << c.what << ": a restart changes nothing";
  }
  // Every key the wizard wrote reads back from the lesson's new number.
  IniClass::Liste.clear();
  SetLessons(without_last_line_end(Archive("Lektionen.ini.en")) + kWizardLesson);
  CopyIn(1);
  std::istringstream lines(std::string(kWizardLesson).substr(16));
  for (std::string line; std::getline(lines, line);) {
    line.pop_back();  // its CR
    const std::size_t eq = line.find('=');
    EXPECT_EQ(ToUtf8(Read(u"Intervall 23", FromUtf8(line.substr(0, eq)))), line.substr(eq + 1)) << line;
  }
}

// A lesson the student saved with the wizard while the file held the English set may have a number
// the German set uses; it moves, and the line calls it the student's own, not a changed standard
// lesson. A line that counts the moves calls them changed standard lessons only where all are.
TEST_F(StdSets, ALessonOfTheStudentsOwnUnderANumberOfTheSetIsSaidToBeTheirOwn) {
  const std::string english = Archive("Lektionen.ini.en");
  const std::string german = FullGermanSet();
  const std::size_t first = german.find("[Intervall 1]\r\n");
  const std::string copy =
      "[Intervall 40]" + german.substr(first + 13, german.find("\r\n[", first) + 2 - (first + 13));
  std::string changed = english;
  changed.replace(changed.find("Name=Added sixth"), 16, "Name=My sixths");
  std::string numbers_taken = english;
  for (int n = 23; n <= 99; ++n)
    numbers_taken += "[Intervall " + std::to_string(n) + "]\r\nName=Eigene " + std::to_string(n) + "\r\n";
  const struct {
    const char* what;
    std::string file;
    std::string line;
  } cases[] = {
      {"a lesson made with the wizard", english + kWizardLesson, kWizardLessonMoved},
      {"the same without the wizard's key: a changed standard lesson",
       english + "[Intervall 12]\r\nName=Meine Sexten\r\nTaster=|8|9|\r\n",
       "Kelvo: the changed standard lesson \"Intervall 12\" is kept as \"Intervall 23\""},
      {"after a changed standard lesson", changed + kWizardLesson,
       "Kelvo: 2 lessons under numbers of standard lessons are kept under new numbers (\"Akkord 7\" "
       "\u2192 \"Akkord 15\", \"Intervall 12\" \u2192 \"Intervall 23\")"},
      {"beside a copy of a standard lesson", english + copy + kWizardLesson,
       "Kelvo: word-for-word copies of standard lessons under new numbers are removed: 1; lessons under "
       "numbers of standard lessons kept under new numbers: 1 (\"Intervall 12\" \u2192 \"Intervall 23\")"},
      {"every number to 99 taken", numbers_taken + kWizardLesson,
       "Kelvo: your own lesson \"Intervall 12\" is kept as \"Intervall 100\", as a standard lesson uses its "
       "number; the lesson browser does not list it (only numbers 0 to 99)"},
  };
  for (const auto& c : cases) {
    IniClass::Liste.clear();
    SetLessons(c.file);
    const std::vector<std::string> said = LinesOfCopiesIn({1, 1});
    ASSERT_EQ(said.size(), 1u) << c.what;
    EXPECT_EQ(said[0], c.line) << c.what;
  }
}

// What the ini reader reads in the student's file is what the merge carries, over two German starts.
TEST_F(StdSets, HandEditedLessonFileKeepsItsLessonsOverAGermanStart) {
  const struct {
    const char* what;
    std::string bytes;
    const char16_t *name30, *name31;
  } cases[] = {
      {"lone CR line ends", "[Intervall 30]\rName=Meine Lektion\rTaster=1|2|\r[Akkord 31]\rName=Dur\r",
       u"Meine Lektion", u"Dur"},
      {"a UTF-8 name among ISO-8859-1 ones, comments first",
       "; mine\r\n[Intervall 30]\r\nName=\xC3\x9C"
       "bung\r\n[Akkord 31] x\r\nName=T\xF6ne\r\n",
       u"\u00DCbung", u"T\u00F6ne"},
      {"Windows-1252 names",
       "[Intervall 30]\r\nName=Terz \x96 Sexte\r\n[Akkord 31]\r\nName=\x84"
       "Dur\x93\r\n",
       u"Terz \u2013 Sexte",
       u"\u201E"
       "Dur\u201C"},
  };
  for (const auto& c : cases) {
    SetLessons(c.bytes);
    IniClass::Liste.clear();
    CopyIn(1);
    const std::string once = Lessons();
    CopyIn(1);
    EXPECT_EQ(Lessons(), once) << c.what << ": a second start changes nothing";
    EXPECT_EQ(Read(u"Intervall 30", u"Name"), c.name30) << c.what;
    EXPECT_EQ(Read(u"Akkord 31", u"Name"), c.name31) << c.what;
    EXPECT_NE(Read(u"Intervall 22", u"Level"), u"") << c.what << ": the set is in";
  }
}

TEST_F(StdSets, LessonFileThatCannotBeReadIsNeverReplacedByTheSet) {
  const std::string lessons = "[Intervall 30]\r\nName=Meine Lektion\r\nTaster=1|2|\r\n";
  const struct {
    const char* what;
    bool mode_000;  // no read permission for the student
    bool read_error;
  } cases[] = {
      {"a lesson file the student may not read", true, false},
      {"a read error in the lesson file", false, true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(home.UserFolder());
    home.Write(".local/share/Veltrasson/Kelvo/Kelvo.Ini", "[Allgemein]\r\nSprache=1\r\n");
    SetLessons(lessons);
    const std::string file = home.UserFolder() + "Lektionen.ini";
    if (c.mode_000) ::chmod(file.c_str(), 0);
    // A German start: the first-run check, the set copied twice, the browser's read; then the
    // wizard's save and a language switch back to German.
    const std::string said = RunAsStudent(home.path(), [&] {
      IniClass::Liste.clear();
      AktSprache = 1;
      FailingReadName = "Lektionen.ini";
      if (c.read_error) Stream::ReadCall = ReadFailingOnName;
      KopiereAppDateien();
      KopiereStdDateien();
      KopiereStdDateien();
      IniClass::Lesen(File(), u"Intervall 1", u"Name");
      IniClass::Schreiben(File(), u"Intervall 31", u"Name", u"Neu");
      KopiereStdDateien();
    });
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
    EXPECT_NE(said.find("cannot read " + file), std::string::npos) << c.what << ": " << said;
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(ReadWholeFile(file), lessons) << c.what;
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
