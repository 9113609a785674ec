// Broken and hostile files in the student's user folder (settings, lessons, language files from
// tests/corpus/, and a few made here because they are too large to keep): the real program starts with
// each in place, shows its window, ends by its close box, says in one line on standard error what is
// wrong with the file (nothing about a file that is fine by its format), and loses none of it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/x11_driver.h"
#include "program_run.h"
#include "test_home.h"

namespace {

const std::string kCorpus = KELVO_SOURCE_DIR "/tests/corpus/";

// Every line of a file that is still there after the run, in its order; the start writes LastStart.
enum class Kept { Identical, EveryLine };

struct Case {
  const char* what;
  const char* file;  // under tests/corpus/; empty: `make` builds it
  std::function<std::string()> make;
  // Part of the one line that names the file; nullptr: the file is fine by its format and nothing
  // names it.
  const char* said;
  Kept kept = Kept::Identical;
};

std::vector<std::string> TextLines(const std::string& bytes) {
  const Text text = Stream::DecodeText(bytes);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    if (i > start) lines.push_back(ToUtf8(std::u16string_view(text).substr(start, i - start)));
    start = i + 1;
  }
  return lines;
}

// Whether every line of `before` but the start time stands in `after`, in the same order.
bool EveryLineKept(const std::string& before, const std::string& after, std::string& missing) {
  const std::vector<std::string> old_lines = TextLines(before), new_lines = TextLines(after);
  std::size_t at = 0;
  for (const std::string& line : old_lines) {
    if (line.rfind("LastStart=", 0) == 0) continue;
    while (at < new_lines.size() && new_lines[at] != line) ++at;
    if (at == new_lines.size()) {
      missing = line.substr(0, 80);
      return false;
    }
    ++at;
  }
  return true;
}

// Gives each case its own test (and CTest its own timeout): a start takes many seconds on a crowded
// machine, and the large files more.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  bool word_start = true;
  for (const char* c = info.param.what; *c; ++c) {
    if (!std::isalnum(static_cast<unsigned char>(*c))) {
      word_start = true;
      continue;
    }
    name += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    word_start = false;
  }
  return name;
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

class Corpus : public ProgramTest {};

class CorpusFile : public ProgramTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Starts and closes the program with the case's file in the user folder as `target`; `settings`
  // (when not empty) is the settings file beside it.
  void Run(const std::string& target, const std::string& settings) {
    const Case& c = GetParam();
    TempFolder home;
    const std::string user = home.path() + "/.local/share/Veltrasson/Kelvo/";
    std::filesystem::create_directories(user);
    const std::string bytes = *c.file ? ReadWholeFile(kCorpus + c.file) : c.make();
    ASSERT_FALSE(bytes.empty()) << c.file;
    if (!settings.empty()) home.Write(".local/share/Veltrasson/Kelvo/Kelvo.Ini", settings);
    home.Write(".local/share/Veltrasson/Kelvo/" + target, bytes);

    const std::string said = StartAndClose(home.path(), runtime.path());
    const std::size_t lines = LinesContaining(said, target);
    if (c.said) {
      EXPECT_EQ(lines, 1u) << said.substr(0, 2000);
      EXPECT_EQ(LinesContaining(said, c.said), 1u) << said.substr(0, 2000);
    } else {
      EXPECT_EQ(lines, 0u) << said.substr(0, 2000);
    }
    const std::string after = ReadWholeFile(user + target);
    if (c.kept == Kept::Identical) {
      EXPECT_TRUE(after == bytes) << "the file was changed";
    } else {
      std::string missing;
      EXPECT_TRUE(EveryLineKept(bytes, after, missing)) << "lost the line " << missing;
    }
  }
};

constexpr const char* kBinary = "is not a text file";
constexpr const char* kNoLanguage = "is no language file";

// Generated: 32 MB of notes in a section of its own, and a value of a million characters.
std::string HugeSettings() {
  std::string s = "[Allgemein]\r\nSprache=0\r\n[Notizen]\r\n";
  const std::string line = "Zeile=" + std::string(58, 'n') + "\r\n";
  while (s.size() < (32u << 20)) s += line;
  return s;
}
std::string LongLineSettings() {
  return "[Allgemein]\r\nSprache=0\r\nInstrument=" + std::string(1 << 20, '1') + "\r\n";
}

const std::vector<Case> kSettingsCases = {
    {"truncated inside a key", "settings/truncated_in_a_key.ini", {}, nullptr, Kept::EveryLine},
    {"truncated inside a section header", "settings/truncated_in_a_header.ini", {}, nullptr, Kept::EveryLine},
    {"truncated inside a UTF-8 character",
     "settings/truncated_in_a_character.ini",
     {},
     nullptr,
     Kept::EveryLine},
    {"NUL bytes in the middle", "settings/nul_bytes.ini", {}, kBinary},
    {"nothing but zeros, as a crash leaves a file", "settings/zeros.ini", {}, kBinary},
    {"random bytes", "settings/random_bytes.ini", {}, kBinary},
    {"UTF-16 LE with its byte-order mark", "settings/utf16le_with_mark.ini", {}, nullptr, Kept::EveryLine},
    {"UTF-16 BE with its byte-order mark", "settings/utf16be_with_mark.ini", {}, nullptr, Kept::EveryLine},
    {"UTF-16 LE without a byte-order mark", "settings/utf16le_without_mark.ini", {}, kBinary},
    {"ISO-8859-1 umlauts", "settings/latin1.ini", {}, nullptr, Kept::EveryLine},
    {"UTF-8 with its byte-order mark", "settings/utf8_with_mark.ini", {}, nullptr, Kept::EveryLine},
    {"every key out of range",
     "settings/out_of_range.ini",
     {},
     "(Sprache=9, Instrument=7, SignalOut=5, SignalIn=-3, TastaturTonAn=2, MidiInstrument=300, "
     "MidiKanal=99, "
     "MidiInKanal=0, AudioInstrument=Bagpipe)",
     Kept::EveryLine},
    {"numbers beyond 32 bits",
     "settings/huge_numbers.ini",
     {},
     "(Sprache=9999999999999999, Instrument=-2147483649, MidiInstrument=4294967296)",
     Kept::EveryLine},
    {"words where numbers belong",
     "settings/not_numbers.ini",
     {},
     "(Sprache=English, Instrument=one, SignalOut=yes)",
     Kept::EveryLine},
    {"lines ended by CR alone", "settings/cr_only.ini", {}, nullptr, Kept::EveryLine},
    {"lines ended by LF alone", "settings/lf_only.ini", {}, nullptr, Kept::EveryLine},
    {"no line end after the last line", "settings/no_final_line_end.ini", {}, nullptr, Kept::EveryLine},
    {"stray brackets and equals signs", "settings/stray_brackets.ini", {}, nullptr, Kept::EveryLine},
    {"32 MB of text", "", HugeSettings, nullptr, Kept::EveryLine},
    {"a value a million characters long", "", LongLineSettings, "values out of range", Kept::EveryLine},
};

class SettingsFiles : public CorpusFile {};

TEST_P(SettingsFiles, StartsSaysWhatIsWrongAndKeepsTheFile) {
  Run("Kelvo.Ini", "");
}
INSTANTIATE_TEST_SUITE_P(Corpus, SettingsFiles, ::testing::ValuesIn(kSettingsCases), CaseName);

std::string HugeLessons() {
  std::string s;
  for (int n = 1; s.size() < (32u << 20); ++n)
    s += "[Intervall " + std::to_string(n) + "]\r\nName=Terzen\r\nTaster=3|4|\r\nScala1=0|2|4|5|7|9|11\r\n" +
         "Beschreibung=" + std::string(400, 'b') + "\r\n\r\n";
  return s;
}
std::string LongLineLessons() {
  return "[Intervall 1]\r\nName=Terzen\r\nTaster=3|4|\r\nBeschreibung=" + std::string(1 << 20, 'b') + "\r\n";
}

// In English, for which the program carries no full lesson set, the start leaves the lesson file as
// it is and does not even read it: whatever it holds stays byte for byte, and what is wrong with it is
// said once a theme loads its lessons (lessons_corpus_test).
const std::vector<Case> kLessonCases = {
    {"truncated inside a list", "lessons/truncated_in_a_list.ini", {}, nullptr},
    {"truncated inside a section header", "lessons/truncated_in_a_header.ini", {}, nullptr},
    {"truncated inside a UTF-8 character", "lessons/truncated_in_a_character.ini", {}, nullptr},
    {"NUL bytes in the middle", "lessons/nul_bytes.ini", {}, nullptr},
    {"nothing but zeros", "lessons/zeros.ini", {}, nullptr},
    {"random bytes", "lessons/random_bytes.ini", {}, nullptr},
    {"UTF-16 LE with its byte-order mark", "lessons/utf16le_with_mark.ini", {}, nullptr},
    {"UTF-16 LE without a byte-order mark", "lessons/utf16le_without_mark.ini", {}, nullptr},
    {"ISO-8859-1 umlauts", "lessons/latin1.ini", {}, nullptr},
    {"every value out of range", "lessons/out_of_range.ini", {}, nullptr},
    {"words where numbers belong", "lessons/not_numbers.ini", {}, nullptr},
    {"lines ended by CR alone", "lessons/cr_only.ini", {}, nullptr},
    {"lines ended by LF alone", "lessons/lf_only.ini", {}, nullptr},
    {"no line end after the last line", "lessons/no_final_line_end.ini", {}, nullptr},
    {"section headers and nothing else", "lessons/headers_only.ini", {}, nullptr},
    {"32 MB of lessons", "", HugeLessons, nullptr},
    {"a description a million characters long", "", LongLineLessons, nullptr},
};

class LessonFiles : public CorpusFile {};

TEST_P(LessonFiles, StartsSaysWhatIsWrongAndKeepsTheFile) {
  Run("Lektionen.ini", "[Allgemein]\r\nSprache=0\r\n");
}
INSTANTIATE_TEST_SUITE_P(Corpus, LessonFiles, ::testing::ValuesIn(kLessonCases), CaseName);

// German has a full lesson set, which the start merges into the lesson file: a file that is no text
// must come through that untouched.
const std::vector<Case> kNoTextLessonCases = {
    {"NUL bytes in the middle", "lessons/nul_bytes.ini", {}, kBinary},
    {"random bytes", "lessons/random_bytes.ini", {}, kBinary},
    {"UTF-16 LE without a byte-order mark", "lessons/utf16le_without_mark.ini", {}, kBinary},
};

class LessonFilesThatAreNoTextSurviveTheCopyOfTheGermanSet : public CorpusFile {};

TEST_P(LessonFilesThatAreNoTextSurviveTheCopyOfTheGermanSet, StartsSaysWhatIsWrongAndKeepsTheFile) {
  Run("Lektionen.ini", "[Allgemein]\r\nSprache=1\r\n");
}
INSTANTIATE_TEST_SUITE_P(Corpus, LessonFilesThatAreNoTextSurviveTheCopyOfTheGermanSet,
                         ::testing::ValuesIn(kNoTextLessonCases), CaseName);

std::string HugeLanguage() {
  std::string s = "[LanguageDefinition]\r\nLanguageId=Huge\r\n";
  for (int n = 0; s.size() < (32u << 20); ++n)
    s += "Token" + std::to_string(n) + "=" + std::string(60, 't') + "\r\n";
  return s;
}
std::string LongLineLanguage() {
  return "[LanguageDefinition]\r\nLanguageId=Long\r\nPhrase1=" + std::string(1 << 20, 'p') + "\r\n";
}

// The prompt on the paper before a theme is chosen as 60 000 bars: as many lines to wrap on every
// paint, and the window still ends by its close box.
std::string BarsOnThePaperLanguage() {
  return "[LanguageDefinition]\r\nLanguageId=Bars\r\nPhrase4=" + std::string(60000, '|') + "\r\n";
}

// The student's own English file in place of the built-in one, active as English is by default.
const std::vector<Case> kLanguageCases = {
    {"truncated inside a key", "language/truncated_in_a_key.ini", {}, nullptr},
    {"truncated inside the header", "language/truncated_in_the_header.ini", {}, kNoLanguage},
    {"NUL bytes in the middle", "language/nul_bytes.ini", {}, kBinary},
    {"nothing but zeros", "language/zeros.ini", {}, kBinary},
    {"random bytes", "language/random_bytes.ini", {}, kBinary},
    {"UTF-16 LE with its byte-order mark", "language/utf16le_with_mark.ini", {}, nullptr},
    {"UTF-16 LE without a byte-order mark", "language/utf16le_without_mark.ini", {}, kBinary},
    {"ISO-8859-1 umlauts", "language/latin1.ini", {}, nullptr},
    {"no header", "language/no_header.ini", {}, kNoLanguage},
    {"the header in other letter case", "language/header_in_other_case.ini", {}, kNoLanguage},
    {"no LanguageId", "language/no_language_id.ini", {}, kNoLanguage},
    {"lines ended by CR alone", "language/cr_only.ini", {}, nullptr},
    {"no line end after the last line", "language/no_final_line_end.ini", {}, nullptr},
    {"braces that never close or never open", "language/unclosed_tokens.ini", {}, nullptr},
    {"32 MB of tokens", "", HugeLanguage, nullptr},
    {"the program's own English file", "", [] { return ReadWholeFile(KELVO_SOURCE_DIR "/data/English.ini"); },
     nullptr},
    {"the program's own German file", "", [] { return ReadWholeFile(KELVO_SOURCE_DIR "/data/deutsch.ini"); },
     nullptr},
    {"a text a million characters long", "", LongLineLanguage, nullptr},
    {"a paper text of 60 000 bars", "", BarsOnThePaperLanguage, nullptr},
};

class LanguageFiles : public CorpusFile {};

TEST_P(LanguageFiles, StartsSaysWhatIsWrongAndKeepsTheFile) {
  Run("english.ini", "[Allgemein]\r\nSprache=0\r\n");
}
INSTANTIATE_TEST_SUITE_P(Corpus, LanguageFiles, ::testing::ValuesIn(kLanguageCases), CaseName);

// The program's own files, as the first start installs them and as each language copies its lesson
// set: nothing is said about any of them.
TEST_F(Corpus, TheProgramsOwnFilesSayNothing) {
  TempFolder home;
  const std::string user = home.path() + "/.local/share/Veltrasson/Kelvo/";
  for (const char* sprache : {"", "1", "2", "0"}) {
    SCOPED_TRACE(*sprache ? sprache : "first start");
    if (*sprache)
      home.Write(".local/share/Veltrasson/Kelvo/Kelvo.Ini",
                 "[Allgemein]\r\nSprache=" + std::string(sprache) + "\r\n");
    const std::string said = StartAndClose(home.path(), runtime.path());
    EXPECT_EQ(LinesContaining(said, "Kelvo"), 0u) << said;
    std::filesystem::remove(runtime.path() + "/stderr");
  }
}

// A user folder the student may read but not write (a shared machine, a home restored read-only): the
// program starts, says once per file that it cannot save it, plays its samples all the same and
// changes nothing.
TEST_F(Corpus, AReadOnlyUserFolder) {
  TempFolder student;
  const std::string user = student.path() + "/.local/share/Veltrasson/Kelvo/";
  // German, so the start also wants to write its lesson set over the lesson file.
  const std::string settings = "[Allgemein]\r\nSprache=1\r\nLastStart=old\r\n";
  const std::string lessons = "[Meine Quinten]\r\nName=Meine Quinten\r\n";
  student.Write(".local/share/Veltrasson/Kelvo/Kelvo.Ini", settings);
  student.Write(".local/share/Veltrasson/Kelvo/Lektionen.ini", lessons);
  std::string exe = KELVO_EXE;
  std::vector<std::string> wrapper;
  if (geteuid() == 0) ASSERT_TRUE(HandToNobody(student.path(), runtime.path(), exe, wrapper));
  ASSERT_EQ(::chmod(user.c_str(), 0555), 0);
  const std::string said = StartAndClose(student.path(), runtime.path(), exe, wrapper);
  ::chmod(user.c_str(), 0755);
  EXPECT_EQ(LinesContaining(said, "Kelvo.Ini"), 1u) << said;
  EXPECT_EQ(LinesContaining(said, "Lektionen.ini"), 1u) << said;
  EXPECT_EQ(LinesContaining(said, "Kelvo: "), 2u) << said;
  EXPECT_EQ(ReadWholeFile(user + "Kelvo.Ini"), settings);
  EXPECT_EQ(ReadWholeFile(user + "Lektionen.ini"), lessons);
  EXPECT_FALSE(std::filesystem::exists(user + "tempSounds"));
}

}  // namespace
