#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ini.h"
#include "core/paths.h"
#include "core/problem.h"
#include "core/setting.h"
#include "core/stream.h"
#include "slow_writer.h"
#include "test_home.h"

namespace {

using namespace std::string_literals;

// Reading and writing work on the cached text; these run the reader and writer on a bare entry.
Text Read(const std::string& text, const char16_t* section, const char16_t* key) {
  IniClass e;
  e.Text = FromUtf8(text);
  return e.LiesSektion(section, key);
}

std::string Write(const std::string& text, const char16_t* section, const char16_t* key,
                  const char16_t* value) {
  IniClass e;
  e.Text = FromUtf8(text);
  e.SchreibeSektion(section, key, value);
  return ToUtf8(e.Text);
}

struct ReadCase {
  const char* what;
  std::string text;
  const char16_t* section;
  const char16_t* key;
  const char16_t* want;
};

TEST(IniReader, FindsValuesByPlainTextSearch) {
  const std::string four = "[Allgemein]\r\nSprache=1\r\n[MIDI]\r\nMidiKanal=3\r\n";
  const ReadCase cases[] = {
      {"key in its section", four, u"MIDI", u"MidiKanal", u"3"},
      {"next header ends a section", four, u"Allgemein", u"MidiKanal", u""},
      {"first section", four, u"Allgemein", u"Sprache", u"1"},
      {"missing section", four, u"Nope", u"Sprache", u""},
      {"last line without break", "[GM]\r\n86=Lead\r\n87=Lead and Bass", u"GM", u"87", u"Lead and Bass"},
      {"blank before =", "[A]\r\nSprache =1\r\n", u"A", u"Sprache", u""},
      {"blank before key", "[A]\r\n Sprache=1\r\n", u"A", u"Sprache", u""},
      {"keys are case-sensitive", "[A]\r\nsprache=1\r\n", u"A", u"Sprache", u""},
      {"sections are case-sensitive", "[a]\r\nSprache=1\r\n", u"A", u"Sprache", u""},
      {"value after the first =", "[A]\r\na=b=c\r\n", u"A", u"a", u"b=c"},
      {"empty value", "[A]\r\na=\r\nb=2\r\n", u"A", u"a", u""},
      {"blanks stay", "[A]\r\na=  x \r\n", u"A", u"a", u"  x "},
      {"first header of two", "[A]\r\nk=1\r\n[A]\r\nk=2\r\n", u"A", u"k", u"1"},
      {"first line of a key", "[A]\r\nk=1\r\nk=2\r\n", u"A", u"k", u"1"},
      {"[ inside a value ends the section", "[A]\r\nx=a[b\r\nk=1\r\n", u"A", u"k", u""},
      {"value cut at a [", "[A]\r\nx=a[b\r\n", u"A", u"x", u"a"},
      {"key is not a prefix", "[A]\r\nkey2=1\r\n", u"A", u"key", u""},
      {"header line itself", "[A]k=1\r\n", u"A", u"k", u""},
      {"empty text", "", u"A", u"k", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.text, c.section, c.key), c.want) << c.what;
}

struct WriteCase {
  const char* what;
  std::string before;
  const char16_t* section;
  const char16_t* key;
  const char16_t* value;
  std::string after;
};

TEST(IniWriter, ChangesOnlyWhatItMust) {
  const WriteCase cases[] = {
      {"into an empty text", "", u"S", u"k", u"v", "[S]\r\nk=v\r\n"},
      {"second key", "[S]\r\nk=v\r\n", u"S", u"m", u"w", "[S]\r\nk=v\r\nm=w\r\n"},
      {"new key before the next section", "[A]\r\na=1\r\n[B]\r\nb=2\r\n", u"A", u"n", u"9",
       "[A]\r\na=1\r\nn=9\r\n[B]\r\nb=2\r\n"},
      {"existing key keeps its line end", "[A]\r\nk=old\r\nz=1\r\n", u"A", u"k", u"new",
       "[A]\r\nk=new\r\nz=1\r\n"},
      {"last line without break", "[A]\r\nk=old", u"A", u"k", u"longer value", "[A]\r\nk=longer value"},
      {"new key at the end of a text without final break", "[A]\r\nk=1", u"A", u"m", u"2",
       "[A]\r\nk=1\r\nm=2\r\n"},
      {"new section on a last line without break", "[A]\r\nk=1", u"B", u"m", u"2",
       "[A]\r\nk=1\r\n[B]\r\nm=2\r\n"},
      {"key only in a later section", "[A]\r\na=1\r\n[B]\r\nk=2\r\n", u"A", u"k", u"3",
       "[A]\r\na=1\r\nk=3\r\n[B]\r\nk=2\r\n"},
      {"first of two headers", "[A]\r\nk=1\r\n[A]\r\nk=2\r\n", u"A", u"k", u"5",
       "[A]\r\nk=5\r\n[A]\r\nk=2\r\n"},
      {"[ inside a value: new line before it", "[A]\r\nx=a[b\r\n", u"A", u"k", u"1",
       "[A]\r\nx=a\r\nk=1\r\n[b\r\n"},
      // A line that runs straight into the next header: the header must survive the rewrite.
      {"line running into a header", "[A]\r\nk=v[B]\r\nb=1\r\n", u"A", u"k", u"w",
       "[A]\r\nk=w[B]\r\nb=1\r\n"},
      // Values are one line of one section; a break or a [ in them would cut the file apart.
      {"line breaks in a value", "", u"S", u"Name", u"a\r\nb[c]", "[S]\r\nName=a  b(c]\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Write(c.before, c.section, c.key, c.value), c.after) << c.what;
}

class IniFiles : public ::testing::Test {
 protected:
  FreshHome home;
};

TEST_F(IniFiles, MissingFileReadsEmptyAndIsCreatedByTheFirstWrite) {
  Text file = home.Path("lessons.ini");
  EXPECT_EQ(IniClass::Lesen(file, u"Intervall 1", u"Name"), u"");
  EXPECT_EQ(IniClass::Value(file, u"Intervall 1", u"Level"), 0);
  EXPECT_FALSE(home.Exists("lessons.ini"));
  IniClass::Schreiben(file, u"Intervall 1", u"Name", u"Quinten");
  EXPECT_EQ(home.Read("lessons.ini"), "[Intervall 1]\r\nName=Quinten\r\n");
  EXPECT_EQ(IniClass::Lesen(file, u"Intervall 1", u"Name"), u"Quinten");
}

TEST_F(IniFiles, CacheHidesChangesOnDiskUntilUpdated) {
  home.Write("a.ini", "[A]\r\nk=1\r\n");
  Text file = home.Path("a.ini");
  EXPECT_EQ(IniClass::Value(file, u"A", u"k"), 1);
  home.Write("a.ini", "[A]\r\nk=2\r\n");
  EXPECT_EQ(IniClass::Value(file, u"A", u"k"), 1);
  testing::internal::CaptureStdout();
  IniClass::UpdateIniFile(file);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("INI=" + ToUtf8(file) + "\n"), std::string::npos);
  EXPECT_NE(out.find("removed=" + ToUtf8(file) + "\n"), std::string::npos);
  EXPECT_EQ(IniClass::Value(file, u"A", u"k"), 2);
}

TEST_F(IniFiles, TwoSpellingsOfOneArchiveNameAreTwoCacheEntries) {
  const Text archive = FromUtf8(std::string("ZIP::") + KELVO_FIXTURE_ZIP + "//");
  IniClass::Lesen(archive + u"Czech.Ini", u"LanguageDefinition", u"LanguageId");
  IniClass::Lesen(archive + u"czech.ini", u"LanguageDefinition", u"LanguageId");
  EXPECT_EQ(IniClass::Liste.size(), 2u);
  EXPECT_EQ(IniClass::Lesen(archive + u"czech.ini", u"LanguageDefinition", u"LanguageId"), u"Cestina");
}

// The user folder's names ignore case, so every spelling reaches one file; each write must land on
// top of the others, never replace the file with one spelling's older copy.
TEST_F(IniFiles, WritesThroughTwoSpellingsOfOneFileAreAllKept) {
  struct Case {
    const char* what;
    const char* on_disk;  // nullptr: no file yet
    std::vector<const char*> spellings;
  } cases[] = {
      {"existing file",
       "[L]\r\nold=1\r\n",
       {"Lektionen.ini", "lektionen.ini", "LEKTIONEN.INI", "Lektionen.ini"}},
      {"file created by the first write", nullptr, {"Lektionen.ini", "lektionen.ini", "Lektionen.ini"}},
      {"first read through a spelling that finds nothing",
       nullptr,
       {"lektionen.ini", "Lektionen.ini", "lektionen.ini"}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(home.path() + "/Lektionen.ini");
    std::filesystem::remove(home.path() + "/lektionen.ini");
    IniClass::Liste.clear();
    if (c.on_disk) home.Write("Lektionen.ini", c.on_disk);
    // A read through the first spelling caches the file (or its absence) before anything is written.
    IniClass::Lesen(home.Path(c.spellings[0]), u"L", u"old");
    int n = 0;
    for (const char* spelling : c.spellings) {
      std::string key = "k" + std::to_string(n++);
      IniClass::Schreiben(home.Path(spelling), u"L", FromUtf8(key), u"v");
    }
    IniClass::Liste.clear();
    std::size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(home.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << c.what;
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(IniClass::Lesen(home.Path("Lektionen.ini"), u"L", FromUtf8("k" + std::to_string(i))), u"v")
          << c.what << " k" << i;
    if (c.on_disk) EXPECT_EQ(IniClass::Lesen(home.Path("Lektionen.ini"), u"L", u"old"), u"1") << c.what;
  }
}

TEST_F(IniFiles, DroppingAFileDropsEveryEntryThatReachesIt) {
  home.Write("Lektionen.ini", "[L]\r\nk=1\r\n");
  IniClass::Lesen(home.Path("lektionen.ini"), u"L", u"k");
  home.Write("Lektionen.ini", "[L]\r\nk=2\r\n");
  testing::internal::CaptureStdout();
  IniClass::UpdateIniFile(home.Path("Lektionen.ini"));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(IniClass::Liste.empty());
  EXPECT_EQ(IniClass::Lesen(home.Path("lektionen.ini"), u"L", u"k"), u"2");
}

TEST_F(IniFiles, Utf8FileWithMarkIsRewrittenAsLatin1AndReadsTheSame) {
  home.Write("l.ini",
             "\xEF\xBB\xBF[Intervall 1]\r\nName=Gro\xC3\x9F"
             "e Terz \xC3\xBC"
             "ben\r\n");
  Text file = home.Path("l.ini");
  EXPECT_EQ(IniClass::Lesen(file, u"Intervall 1", u"Name"), u"Große Terz üben");
  IniClass::Schreiben(file, u"Intervall 1", u"Level", u"2");
  EXPECT_EQ(home.Read("l.ini"),
            "[Intervall 1]\r\nName=Gro\xDF"
            "e Terz \xFC"
            "ben\r\nLevel=2\r\n");
  IniClass::UpdateIniFile(file);
  EXPECT_EQ(IniClass::Lesen(file, u"Intervall 1", u"Name"), u"Große Terz üben");
}

// A write changes the line it must; every other line of the student's file keeps its bytes, and where
// the whole file must change its encoding, every value reads as before.
TEST_F(IniFiles, WriteKeepsTheOtherLinesAsTheyWere) {
  const struct {
    const char* what;
    std::string before;
    const char16_t *section, *key, *value;
    std::string after;  // "" where only the values are compared
  } cases[] = {
      {"LF line ends, a value changed", "[Allgemein]\nSprache=1\nLastStart=x\n[MIDI]\nMidiKanal=3\n",
       u"Allgemein", u"LastStart", u"today",
       "[Allgemein]\nSprache=1\nLastStart=today\n[MIDI]\nMidiKanal=3\n"},
      {"LF line ends, a key added", "[Allgemein]\nSprache=1\n[MIDI]\nMidiKanal=3", u"Allgemein",
       u"Instrument", u"2", "[Allgemein]\nSprache=1\nInstrument=2\n[MIDI]\nMidiKanal=3"},
      // An editor that writes no end after the last line: whatever is added starts a line of its
      // own, ended as the file ends its lines.
      {"CR LF, last line without its end, a section added", "[Allgemein]\r\nSprache=1", u"B", u"Instrument",
       u"2", "[Allgemein]\r\nSprache=1\r\n[B]\r\nInstrument=2\r\n"},
      {"LF, last line without its end, a section added", "[Allgemein]\nSprache=1", u"B", u"Instrument", u"2",
       "[Allgemein]\nSprache=1\n[B]\nInstrument=2\n"},
      {"CR LF, last line without its end, a key added", "[Allgemein]\r\nSprache=1", u"Allgemein",
       u"Instrument", u"2", "[Allgemein]\r\nSprache=1\r\nInstrument=2\r\n"},
      {"LF, last line without its end, a key added", "[Allgemein]\nSprache=1", u"Allgemein", u"Instrument",
       u"2", "[Allgemein]\nSprache=1\nInstrument=2\n"},
      {"a lone CR inside a value", "[Allgemein]\r\nName=a\rb\r\nSprache=1\r\n", u"Allgemein", u"Sprache",
       u"2", "[Allgemein]\r\nName=a\rb\r\nSprache=2\r\n"},
      {"a lone CR inside the value written", "[Allgemein]\r\nName=a\rb\r\nSprache=1\r\n", u"Allgemein",
       u"Name", u"c", "[Allgemein]\r\nName=c\rb\r\nSprache=1\r\n"},
      {"ISO-8859-1 text, a port name beyond it stored",
       "[Allgemein]\r\nName=Gr\xFC\xDF"
       "e\r\n[MIDI]\r\nPort=x\r\n",
       u"MIDI", u"Port", u"\u041F\u043E\u0440\u0442", ""},
  };
  for (const auto& c : cases) {
    home.Write("s.ini", c.before);
    const Text file = home.Path("s.ini");
    IniClass::Liste.clear();
    std::map<Text, Text> values;
    for (const char16_t* key : {u"Sprache", u"Name", u"LastStart", u"Instrument"})
      values[key] = IniClass::Lesen(file, u"Allgemein", key);
    values[c.key] = c.value;
    IniClass::Schreiben(file, c.section, c.key, c.value);
    if (!c.after.empty()) EXPECT_EQ(home.Read("s.ini"), c.after) << c.what;
    IniClass::UpdateIniFile(file);
    for (const auto& [key, value] : values)
      EXPECT_EQ(IniClass::Lesen(file, key == c.key ? c.section : u"Allgemein", key), value)
          << c.what << ": " << ToUtf8(key);
    EXPECT_EQ(IniClass::Lesen(file, u"MIDI", u"MidiKanal"),
              c.before.find("MidiKanal") != std::string::npos ? u"3" : u"")
        << c.what;
  }
}

TEST_F(IniFiles, NameTypedIntoAnAsciiFileReadsBackUnchanged) {
  home.Write("l.ini", "[Intervall 1]\r\nName=Eins\r\n");
  Text file = home.Path("l.ini");
  IniClass::Schreiben(file, u"Intervall 2", u"Name", u"Spa\u00DF\u00BB");
  IniClass::UpdateIniFile(file);
  EXPECT_EQ(IniClass::Lesen(file, u"Intervall 2", u"Name"), u"Spa\u00DF\u00BB");
  EXPECT_EQ(IniClass::Lesen(file, u"Intervall 1", u"Name"), u"Eins");
}

TEST_F(IniFiles, SettingsFileLivesInTheUserFolderAndAllDoorsShareIt) {
  ASSERT_TRUE(Stream::CreateFolder(AppPfad));
  xxxIni::Schreiben(u"MIDI", u"MidiKanal", u"3");
  EXPECT_EQ(home.Read(".local/share/Veltrasson/Kelvo/Kelvo.Ini"), "[MIDI]\r\nMidiKanal=3\r\n");
  EXPECT_EQ(IniClass::Value(u"", u"MIDI", u"MidiKanal"), 3);
  EXPECT_EQ(xxxIni::Value(u"MIDI", u"MidiKanal"), 3);
  IniClass::Schreiben(u"", u"Allgemein", u"Sprache", u"2");
  EXPECT_EQ(xxxIni::Lesen(u"Allgemein", u"Sprache"), u"2");
  EXPECT_EQ(IniClass::Liste.size(), 1u);
}

TEST_F(IniFiles, XdgDataHomeMovesTheUserFolder) {
  setenv("XDG_DATA_HOME", (home.path() + "/xdg").c_str(), 1);
  EXPECT_EQ(IniClass::SettingsPath(), home.Path("xdg/Veltrasson/Kelvo/Kelvo.Ini"));
  unsetenv("XDG_DATA_HOME");
}

TEST_F(IniFiles, HomeUnsetUsesTheUserDatabasesHome) {
  const std::string home_before = getenv("HOME");
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  const Text expected = FromUtf8(std::string(user->pw_dir) + "/.local/share/Veltrasson/Kelvo/");
  for (const char* what : {"unset", "empty"}) {
    if (std::string(what) == "unset")
      unsetenv("HOME");
    else
      setenv("HOME", "", 1);
    SetzePfade();
    EXPECT_EQ(AppPfad, expected) << what;
    EXPECT_EQ(IniClass::SettingsPath(), expected + u"Kelvo.Ini") << what;
  }
  setenv("HOME", home_before.c_str(), 1);
  SetzePfade();
}

// Every problem line reaches the frame's handler as well as standard error.
class ProblemLines {
 public:
  ProblemLines() {
    SetProblemHandler([this](const ProblemLine& line) { lines.push_back(line.English()); });
    testing::internal::CaptureStderr();
  }
  ~ProblemLines() { SetProblemHandler(nullptr); }
  std::string Stderr() { return testing::internal::GetCapturedStderr(); }
  std::vector<std::string> lines;
};

TEST(Problems, ControlCharactersAreQuotedNotWritten) {
  const struct {
    const char* what;
    std::string raw, said;
  } cases[] = {
      {"an escape sequence", "Name=\x1B[31mrot", "Name=\\x1B[31mrot"},
      {"line breaks and a tab", "a\r\nb\tc", "a\\x0D\\x0Ab\\x09c"},
      {"DEL and NUL", "x\x7F\0y"s, "x\\x7F\\x00y"},
      {"a C1 control in UTF-8",
       "\xC2\x9B"
       "2J",
       "\\u009B2J"},
      {"letters beyond ASCII stay",
       "Gr\xC3\xBC\xC3\x9F\xC2\xA0"
       "e \xC4\x8C",
       "Gr\xC3\xBC\xC3\x9F\xC2\xA0"
       "e \xC4\x8C"},
      {"line and paragraph separators", "a\u2028b\u2029c", "a\\u2028b\\u2029c"},
      {"bidi controls", "\u202Eabc\u202C \u2066x\u2069 \u200F\u061C",
       "\\u202Eabc\\u202C \\u2066x\\u2069 \\u200F\\u061C"},
      {"zero-width characters, joiners and the byte-order mark", "a\u200Bb\u200Dc\u2060d\uFEFF",
       "a\\u200Bb\\u200Dc\\u2060d\\uFEFF"},
      {"a tag character beyond the first plane", "flag\U000E0067", "flag\\U000E0067"},
      {"bytes that are no UTF-8", "a\xFF\xC3(b", "a\\xFF\\xC3(b"},
      {"visible letters of every plane stay", "\u05D0\u0628\U0001D11E", "\u05D0\u0628\U0001D11E"},
  };
  for (const auto& c : cases) {
    ProblemLines problems;
    ReportProblem(c.raw);
    EXPECT_EQ(problems.Stderr(), c.said + "\n") << c.what;
    EXPECT_EQ(problems.lines, std::vector<std::string>{c.said}) << c.what;
  }
}

TEST_F(IniFiles, ControlCharacterInAFileNameReachesTheLineQuoted) {
  std::filesystem::create_directories(home.path() + "/l\x1B[2J.ini");
  ProblemLines problems;
  IniClass::Lesen(home.Path("l\x1B[2J.ini"), u"A", u"k");
  const std::string err = problems.Stderr();
  EXPECT_EQ(err.find('\x1B'), std::string::npos) << err;
  EXPECT_NE(err.find("l\\x1B[2J.ini"), std::string::npos) << err;
  ASSERT_EQ(problems.lines.size(), 1u);
  EXPECT_EQ(problems.lines[0].find('\x1B'), std::string::npos);
}

TEST_F(IniFiles, FailedSaveKeepsTheChangeAndSaysSoOnce) {
  // No user folder yet: the save fails, the program goes on with the cached value.
  ProblemLines problems;
  xxxIni::Schreiben(u"Allgemein", u"LastStart", u"today");
  xxxIni::Schreiben(u"Allgemein", u"Sprache", u"2");
  std::string err = problems.Stderr();
  EXPECT_NE(err.find("Kelvo.Ini"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  ASSERT_EQ(problems.lines.size(), 1u);
  EXPECT_EQ(problems.lines[0] + "\n", err);
  EXPECT_EQ(xxxIni::Lesen(u"Allgemein", u"LastStart"), u"today");
  EXPECT_EQ(xxxIni::Lesen(u"Allgemein", u"Sprache"), u"2");
}

TEST_F(IniFiles, FileThatCannotBeReadOrWrittenIsLeftAsItIs) {
  const std::string settings = "[Allgemein]\r\nSprache=2\r\nInstrument=3\r\n[MIDI]\r\nMidiKanal=5\r\n";
  struct Case {
    const char* what;
    bool folder;      // a folder stands where the file should
    bool read_fails;  // the file opens but reading it gives an I/O error
    bool read_only;   // the user took the write permission away
    const char* said;
    bool fifo = false;  // a named pipe stands where the file should
  } cases[] = {
      {"a folder of that name", true, false, false, "cannot read"},
      {"I/O error while reading", false, true, false, "cannot read"},
      {"read-only file", false, false, true, "read-only"},
      {"a named pipe of that name", false, false, false, "cannot read", true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(home.UserFolder());
    std::filesystem::create_directories(home.UserFolder());
    IniClass::Liste.clear();
    const std::string file = home.UserFolder() + "Kelvo.Ini";
    if (c.folder)
      std::filesystem::create_directories(file + "/inside");
    else if (c.fifo)
      ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    else
      home.Write(".local/share/Veltrasson/Kelvo/Kelvo.Ini", settings);
    if (c.read_only) ::chmod(file.c_str(), 0444);
    if (c.read_fails)
      Stream::ReadCall = [](int, void*, std::size_t) -> ssize_t {
        errno = EIO;
        return -1;
      };
    ProblemLines problems;
    // What a start and a change in the settings dialog write.
    xxxIni::Schreiben(u"Allgemein", u"LastStart", u"today");
    xxxIni::Schreiben(u"Allgemein", u"Sprache", u"0");
    IniClass::Schreiben(u"", u"MIDI", u"MidiKanal", u"1");
    Stream::ReadCall = ::read;
    std::string err = problems.Stderr();

    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
    EXPECT_NE(err.find(file), std::string::npos) << c.what << ": " << err;
    EXPECT_NE(err.find(c.said), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(problems.lines.size(), 1u) << c.what;
    if (c.folder)
      EXPECT_TRUE(std::filesystem::is_directory(file + "/inside")) << c.what;
    else if (c.fifo)
      EXPECT_TRUE(std::filesystem::is_fifo(file)) << c.what;
    else
      EXPECT_EQ(ReadWholeFile(file), settings) << c.what;
    // The run goes on with what it was told.
    EXPECT_EQ(xxxIni::Value(u"Allgemein", u"Sprache"), 0) << c.what;
    EXPECT_EQ(xxxIni::Lesen(u"Allgemein", u"LastStart"), u"today") << c.what;
    std::size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(home.UserFolder())) files += e.is_regular_file();
    EXPECT_EQ(files, c.folder || c.fifo ? 0u : 1u) << c.what << ": no temporary file left";
  }
}

// Another program changes the file after it was read: a save makes its change on the file as it now
// is, every other byte kept; a file that can no longer be taken gets nothing and says so once.
TEST_F(IniFiles, SaveTakesTheFileAsAnotherProgramLeftIt) {
  const std::string read = "[A]\r\nk=1\r\n";
  std::string binary = read;
  for (int i = 0; i < 64; ++i) binary += std::string("\0\x01\x02\x03", 4);
  const struct {
    const char* what;
    bool whole;         // the change is a whole section, else two keys written one by one
    const char* how;    // "place", "rename", "remove", "folder"
    std::string now;    // what the other program leaves
    std::string after;  // the file after the saves ("" for a folder)
    const char* said;   // the one line, or nullptr
  } cases[] = {
      {"appended in place", false, "place", read + "[B]\r\nb=2\n", "[A]\r\nk=1\r\nx=5\r\ny=6\r\n[B]\r\nb=2\n",
       nullptr},
      {"appended in place, whole section", true, "place", read + "[B]\r\nb=2\n",
       read + "[B]\r\nb=2\n[S]\r\nx=5\r\ny=6\r\n", nullptr},
      {"a new copy renamed over it", true, "rename", "[A]\r\nk=3\r\n[C]\r\nc=4\r\n",
       "[A]\r\nk=3\r\n[C]\r\nc=4\r\n[S]\r\nx=5\r\ny=6\r\n", nullptr},
      {"same size, same moment", false, "place", "[A]\r\nk=2\r\n", "[A]\r\nk=2\r\nx=5\r\ny=6\r\n", nullptr},
      {"removed: what was read comes back", false, "remove", "", "[A]\r\nk=1\r\nx=5\r\ny=6\r\n", nullptr},
      {"now binary", false, "rename", binary, binary, "not a text file"},
      {"now binary, whole section", true, "rename", binary, binary, "not a text file"},
      {"now a folder", true, "folder", "", "", "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string("outside-") + std::to_string(&c - cases) + ".ini";
    const std::string path = home.path() + "/" + name;
    home.Write(name, read);
    const Text file = home.Path(name);
    ASSERT_EQ(IniClass::Lesen(file, u"A", u"k"), u"1");
    const std::string how = c.how;
    if (how == "place")
      std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << c.now;
    else if (how == "rename") {
      home.Write(name + ".new", c.now);
      ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
    } else {
      std::filesystem::remove(path);
      if (how == "folder") std::filesystem::create_directories(path);
    }
    ProblemLines problems;
    bool saved;
    if (c.whole) {
      saved = IniClass::SchreibeSektionGanz(file, u"S", {{u"x", u"5"}, {u"y", u"6"}});
      saved = IniClass::SchreibeSektionGanz(file, u"S", {{u"x", u"5"}, {u"y", u"6"}}) && saved;
    } else {
      const Text section = how == "rename" ? u"S" : u"A";
      IniClass::Schreiben(file, section, u"x", u"5");
      IniClass::Schreiben(file, section, u"y", u"6");
      saved = c.said == nullptr;
    }
    std::string err = problems.Stderr();
    EXPECT_EQ(saved, c.said == nullptr);
    if (how == "folder")
      EXPECT_TRUE(std::filesystem::is_directory(path));
    else
      EXPECT_EQ(home.Read(name), c.after);
    EXPECT_EQ(problems.lines.size(), c.said ? 1u : 0u) << err;
    if (c.said && !problems.lines.empty()) {
      EXPECT_NE(problems.lines[0].find(c.said), std::string::npos) << problems.lines[0];
      EXPECT_NE(problems.lines[0].find(path), std::string::npos) << problems.lines[0];
    }
    std::size_t left = 0;
    for (auto& e : std::filesystem::directory_iterator(home.path()))
      left += e.path().filename().string().find(".tmp-") != std::string::npos;
    EXPECT_EQ(left, 0u);
  }
}

TEST_F(IniFiles, HandBrokenFilesLoseNothing) {
  std::string big(10 * 1024 * 1024, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    const char16_t* key;
    Text want;
  } cases[] = {
      {"lone LF", "[A]\na=1\nb=2\n", u"b", u"2"},
      {"lone CR", "[A]\ra=1\rb=2\r", u"b", u"2"},
      {"mixed", "[A]\r\na=1\nb=2\rc=3", u"c", u"23"},
      {"line without =", "[A]\r\njunk\r\nb=2\r\n", u"b", u"2"},
      {"invalid UTF-8", "[A]\r\na=\xC3(\r\nb=\xFC\r\n", u"b", u"\u00FC"},
      {"NUL bytes", "[A]\r\na=\0x\r\nb=2\r\n"s, u"b", u"2"},
      {"10 MB line", "[A]\r\na=" + big + "\r\nb=2\r\n", u"b", u"2"},
  };
  for (const auto& c : cases) {
    home.Write("broken.ini", c.bytes);
    Text file = home.Path("broken.ini");
    IniClass::Liste.clear();
    EXPECT_EQ(IniClass::Lesen(file, u"A", u"b") + IniClass::Lesen(file, u"A", u"c"), c.want) << c.what;
    // A write keeps every other key.
    IniClass::Schreiben(file, u"A", u"new", u"1");
    IniClass::Liste.clear();
    EXPECT_EQ(IniClass::Lesen(file, u"A", u"b") + IniClass::Lesen(file, u"A", u"c"), c.want) << c.what;
    EXPECT_EQ(IniClass::Lesen(file, u"A", u"new"), u"1") << c.what;
  }
  EXPECT_EQ(IniClass::Lesen(home.Path("broken.ini"), u"A", u"a").size(), big.size());
}

// A declared setting reads what the file holds through one range: the number as the integer reader
// reads it, the number its owner may use, and whether a hand edit left something the range does not.
TEST_F(IniFiles, DeclaredNumberSettingReadsThroughItsRange) {
  ASSERT_TRUE(Stream::CreateFolder(AppPfad));
  constexpr Setting<int32_t> channel{u"MIDI", u"Kanal", 1, 1, 16};
  struct Case {
    const char* what;
    const char16_t* stored;  // null: no such line
    int32_t want_stored, want_read;
    bool out_of_range;
  };
  const Case cases[] = {
      {"missing", nullptr, 0, 1, false},
      {"empty", u"", 0, 1, false},
      {"lowest", u"1", 1, 1, false},
      {"highest", u"16", 16, 16, false},
      {"one past the top", u"17", 17, 1, true},
      {"one under the bottom", u"0", 0, 1, true},
      {"hexadecimal", u"$10", 16, 16, false},
      {"a word", u"six", 0, 1, true},
      {"beyond 32 bits", u"4294967297", 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    home.Write(".local/share/Veltrasson/Kelvo/Kelvo.Ini",
               c.stored ? "[MIDI]\r\nKanal=" + ToUtf8(c.stored) + "\r\n" : "[MIDI]\r\n");
    IniClass::UpdateIniFile(u"");
    EXPECT_EQ(channel.Stored(), c.want_stored);
    EXPECT_EQ(channel.Read(), c.want_read);
    EXPECT_EQ(channel.OutOfRange(), c.out_of_range);
  }
}

// The program-wide copy of a setting follows the file only through the setting: a write stores the
// number in decimal and hands it over, applying hands over what the file holds as it reads.
TEST_F(IniFiles, DeclaredSettingKeepsItsMirror) {
  ASSERT_TRUE(Stream::CreateFolder(AppPfad));
  static int32_t mirror = -1;
  constexpr Setting<int32_t> output{u"MIDI", u"Out", 0, 0, 1, &mirror};
  output.Write(1);
  EXPECT_EQ(mirror, 1);
  EXPECT_EQ(home.Read(".local/share/Veltrasson/Kelvo/Kelvo.Ini"), "[MIDI]\r\nOut=1\r\n");
  xxxIni::Schreiben(u"MIDI", u"Out", u"5");
  EXPECT_EQ(mirror, 1);
  EXPECT_EQ(output.Apply(), 5);
  EXPECT_EQ(mirror, 5);

  constexpr Setting<Text> name{u"MIDI", u"Name"};
  EXPECT_EQ(name.Read(), u"");
  name.Write(u"Orgel ");
  EXPECT_EQ(name.Read(), u"Orgel ");
}

// Files another program wrote or added to in its own encoding: every name reads as it was written,
// and a save with a name beyond ISO-8859-1 writes each back as the same text, none encoded twice.
TEST_F(IniFiles, EveryLineOfAFileInTwoEncodingsKeepsItsTextThroughASave) {
  const std::string utf8 =
      "[Intervall 45]\r\nName=\xC3\x9C"
      "bung Quinte\r\n";  // as this program writes it
  const std::string latin1 =
      "[Intervall 46]\r\nName=\xDC"
      "bung Latin\r\n";  // as an editor adds it
  const std::string czech =
      "[Intervall 44]\r\nName=\xC5\x98"
      "ada \xC4\x8D\r\n";
  const std::string cp1250 = "[Intervall 46]\r\nName=Terzen \xE8\r\n";  // Windows-1250's "č"
  const std::string added = "[Intervall 47]\r\nName=Terz \xE2\x80\x93 Sexte\r\n";
  const std::string undefined = "[Intervall 46]\r\nName=\x8Duk\xE1n\xED\r\n";  // Windows-1250's "Ť"
  const std::string utf16 = "[Intervall 46]\r\nN\0a\0m\0e\0=\0\xDC\0\x01\x26\r\n"s;
  const std::string cut = "[Intervall 46]\r\nName=Terz \xE2\x80\r\n";
  auto cr_only = [](std::string bytes) {
    std::string out;
    for (char c : bytes)
      if (c != '\n') out += c;
    return out;
  };
  const struct {
    const char* what;
    std::string file;
    std::vector<std::pair<const char16_t*, const char16_t*>> names;  // section, name as written
    std::string saved;  // the file after the save: UTF-8, since the new name needs it
  } cases[] = {
      {"pure UTF-8", utf8, {{u"Intervall 45", u"\u00DCbung Quinte"}}, utf8 + added},
      {"pure ISO-8859-1",
       latin1,
       {{u"Intervall 46", u"\u00DCbung Latin"}},
       "[Intervall 46]\r\nName=\xC3\x9C"
       "bung Latin\r\n" +
           added},
      {"UTF-8, then ISO-8859-1",
       utf8 + latin1,
       {{u"Intervall 45", u"\u00DCbung Quinte"}, {u"Intervall 46", u"\u00DCbung Latin"}},
       utf8 +
           "[Intervall 46]\r\nName=\xC3\x9C"
           "bung Latin\r\n" +
           added},
      {"a mark, then an ISO-8859-1 line",
       "\xEF\xBB\xBF" + utf8 + latin1,
       {{u"Intervall 45", u"\u00DCbung Quinte"}, {u"Intervall 46", u"\u00DCbung Latin"}},
       utf8 +
           "[Intervall 46]\r\nName=\xC3\x9C"
           "bung Latin\r\n" +
           added},
      {"Czech names, then a Windows-1250 line",
       czech + cp1250,
       {{u"Intervall 44", u"\u0158ada \u010D"}, {u"Intervall 46", u"Terzen \u00E8"}},
       czech + "[Intervall 46]\r\nName=Terzen \xC3\xA8\r\n" + added},
      // A Windows editor's line: its dash, quotes and Windows-1250 letters at 80-9F are no C1 controls.
      {"then a Windows-1252 line",
       utf8 + "[Intervall 46]\r\nName=\x84Terzen\x93 \x96 Sexten\r\n",
       {{u"Intervall 45", u"\u00DCbung Quinte"}, {u"Intervall 46", u"\u201ETerzen\u201C \u2013 Sexten"}},
       utf8 + "[Intervall 46]\r\nName=\xE2\x80\x9ETerzen\xE2\x80\x9C \xE2\x80\x93 Sexten\r\n" + added},
      {"then a Windows-1250 line, read as Windows-1252",
       utf8 + "[Intervall 46]\r\nName=P\xF8\xEDklad \x9A"
              "est\xFD \x9Elut\xFD\r\n",
       {{u"Intervall 45", u"\u00DCbung Quinte"},
        {u"Intervall 46",
         u"P\u00F8\u00EDklad \u0161"
         "est\u00FD \u017Elut\u00FD"}},
       utf8 +
           "[Intervall 46]\r\nName=P\xC3\xB8\xC3\xADklad \xC5\xA1"
           "est\xC3\xBD \xC5\xBElut\xC3\xBD\r\n" +
           added},
      // Lines no reading fits keep their bytes; an ASCII key on them still reads.
      {"then a Windows-1250 line with a letter Windows-1252 leaves undefined",
       utf8 + undefined,
       {{u"Intervall 45", u"\u00DCbung Quinte"}, {u"Intervall 46", u"\xDC8Duk\xDCE1n\xDCED"}},
       utf8 + undefined + added},
      {"then a UTF-16 line",
       utf8 + utf16,
       {{u"Intervall 45", u"\u00DCbung Quinte"}, {u"Intervall 46", u""}},
       utf8 + utf16 + added},
      {"a UTF-8 line cut inside its last letter",
       utf8 + cut,
       {{u"Intervall 45", u"\u00DCbung Quinte"}, {u"Intervall 46", u"Terz \xDCE2\xDC80"}},
       utf8 + cut + added},
      // An ISO-8859-1 "ß" and no-break space form UTF-8, an N'Ko letter no student writes.
      {"ISO-8859-1 with a pair that forms UTF-8",
       latin1 + "[Intervall 48]\r\nName=Gru\xDF\xA0"
                "an alle\r\n",
       {{u"Intervall 46", u"\u00DCbung Latin"},
        {u"Intervall 48",
         u"Gru\u00DF\u00A0"
         "an alle"}},
       "[Intervall 46]\r\nName=\xC3\x9C"
       "bung Latin\r\n[Intervall 48]\r\nName=Gru\xC3\x9F\xC2\xA0"
       "an alle\r\n" +
           added},
      {"a UTF-8 last line without its end",
       latin1 + "[Intervall 48]\r\nName=Terz \xE2\x80\x93 Quarte",
       {{u"Intervall 46", u"\u00DCbung Latin"}, {u"Intervall 48", u"Terz \u2013 Quarte"}},
       "[Intervall 46]\r\nName=\xC3\x9C"
       "bung Latin\r\n[Intervall 48]\r\nName=Terz \xE2\x80\x93 Quarte\r\n" +
           added},
      {"CR only",
       cr_only(utf8 + latin1),
       {{u"Intervall 45", u"\u00DCbung Quinte"}, {u"Intervall 46", u"\u00DCbung Latin"}},
       cr_only(utf8 +
               "[Intervall 46]\r\nName=\xC3\x9C"
               "bung Latin\r\n" +
               added)},
  };
  for (const auto& c : cases) {
    const std::string name = "mixed-" + std::to_string(&c - cases) + ".ini";
    home.Write(name, c.file);
    const Text file = home.Path(name);
    for (const auto& [section, written] : c.names)
      EXPECT_EQ(IniClass::Lesen(file, section, u"Name"), written) << c.what;
    ASSERT_TRUE(IniClass::SchreibeSektionGanz(file, u"Intervall 47", {{u"Name", u"Terz \u2013 Sexte"}}))
        << c.what;
    EXPECT_EQ(home.Read(name), c.saved) << c.what;
    // A C1 control in UTF-8 is a Windows-1252 sign read as ISO-8859-1 and garbled for good.
    auto c1_controls = [](const std::string& bytes) {
      std::size_t n = 0;
      for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        n += bytes[i] == '\xC2' && static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
             static_cast<unsigned char>(bytes[i + 1]) < 0xA0;
      return n;
    };
    EXPECT_LE(c1_controls(home.Read(name)), c1_controls(c.file)) << c.what;
    // And the next start reads what the student wrote.
    IniClass::UpdateIniFile(file);
    for (const auto& [section, written] : c.names)
      EXPECT_EQ(IniClass::Lesen(file, section, u"Name"), written) << c.what;
    EXPECT_EQ(IniClass::Lesen(file, u"Intervall 47", u"Name"), u"Terz \u2013 Sexte") << c.what;
  }
}

// A change whose save was refused stays in the cache; the next save makes it on the file as another
// program left it meanwhile.
TEST_F(IniFiles, AChangeARefusedSaveKeptIsSavedBesideAnOutsideEdit) {
  const struct {
    const char* what;
    bool settings;  // the settings file through its own door, else the lesson file
  } cases[] = {{"the settings file", true}, {"the lesson file", false}};
  for (const auto& c : cases) {
    IniClass::Liste.clear();
    std::filesystem::create_directories(home.UserFolder());
    const std::string path = home.UserFolder() + (c.settings ? "Kelvo.Ini" : "Lektionen.ini");
    const Text file = FromUtf8(path);
    ReadWholeFile(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "[A]\r\na=0\r\n";
    auto write = [&](const char16_t* key, const char16_t* value) {
      if (c.settings)
        xxxIni::Schreiben(u"A", key, value);
      else
        IniClass::Schreiben(file, u"A", key, value);
    };
    ASSERT_EQ(IniClass::Lesen(file, u"A", u"a"), u"0") << c.what;
    ::chmod(path.c_str(), 0444);
    ProblemLines problems;
    write(u"k", u"1");
    const std::string err = problems.Stderr();
    ASSERT_EQ(problems.lines.size(), 1u) << c.what << ": " << err;
    EXPECT_NE(problems.lines[0].find("read-only"), std::string::npos) << c.what << ": " << err;
    ::chmod(path.c_str(), 0644);
    std::ofstream(path, std::ios::binary | std::ios::app) << "[B]\r\nb=2\r\n";
    write(u"x", u"2");
    EXPECT_EQ(ReadWholeFile(path), "[A]\r\na=0\r\nk=1\r\nx=2\r\n[B]\r\nb=2\r\n") << c.what;
  }
}

// A save while another program still writes the file waits until it is done, without blocking,
// then makes its change on all that program wrote; a wait of more than two seconds is said once.
TEST_F(IniFiles, ASaveWaitsForAProgramStillWritingTheFile) {
  std::string lessons;
  for (int n = 1; n <= 26; ++n)
    lessons += "[Intervall " + std::to_string(n) + "]\r\nName=Lektion " + std::to_string(n) +
               "\r\nTaster=|1|2|3|\r\n";
  const std::string lesson14 = "[Intervall 14]\r\nName=Lektion 14";
  const std::size_t half = lessons.find(lesson14) + lesson14.size() - 3;  // cut in the middle of a name
  const std::string settings = "[Allgemein]\r\nSprache=1\r\n";
  const std::string hand = settings + "[Hand]\r\nadded=yes\r\nmore=" + std::string(4000, 'x') + "\r\n";
  const struct {
    const char* what;
    bool lesson;          // a lesson saved whole, else one key of the settings file
    std::string before;   // what the program read
    std::string written;  // what the other program writes
    std::string after;    // the file once both are done
  } cases[] = {
      {"a lesson saved whole", true, lessons.substr(0, lessons.find("[Intervall 4]")), lessons,
       lessons + "[Intervall 27]\r\nName=Terz \xE2\x80\x93 Sexte\r\n"},
      {"a settings key", false, settings, hand,
       "[Allgemein]\r\nSprache=2\r\n[Hand]\r\nadded=yes\r\nmore=" + std::string(4000, 'x') + "\r\n"},
  };
  static std::int64_t now;
  IniClass::NowMs = [] { return now; };
  for (const auto& c : cases) {
    IniClass::Liste.clear();
    std::filesystem::create_directories(home.UserFolder());
    const std::string path = home.UserFolder() + (c.lesson ? "Lektionen.ini" : "Kelvo.Ini");
    const Text file = FromUtf8(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.before;
    ASSERT_NE(
        IniClass::Lesen(file, c.lesson ? u"Intervall 1" : u"Allgemein", c.lesson ? u"Name" : u"Sprache"), u"")
        << c.what;
    now = 0;
    ProblemLines problems;
    const std::size_t cut = c.lesson ? half : c.written.size() / 2;
    SlowWriter writer(path, c.written.substr(0, cut), c.written.substr(cut));
    if (c.lesson) {
      // As the lesson wizard saves: the first number free in the file, taken anew if the file as the
      // other program leaves it has filed a lesson there.
      auto first_free = [&] {
        int n = 1;
        while (!IniClass::Lesen(file, u"Intervall " + IntToText(n), u"Name").empty()) ++n;
        return u"Intervall " + IntToText(n);
      };
      ASSERT_TRUE(IniClass::Refresh(file)) << c.what;
      IniClass::FreeSection = [&](const Text&) { return first_free(); };
      EXPECT_TRUE(IniClass::SchreibeSektionGanz(file, first_free(), {{u"Name", u"Terz \u2013 Sexte"}}, true))
          << c.what;
    } else {
      xxxIni::Schreiben(u"Allgemein", u"Sprache", u"2");
    }
    for (now = 500; now <= 4000; now += 500) {
      IniClass::SaveWaiting();
      EXPECT_EQ(ReadWholeFile(path), c.written.substr(0, cut)) << c.what << ": taken at " << now << " ms";
      EXPECT_EQ(problems.lines.size(), now > IniClass::kSayWaitingMs ? 1u : 0u) << c.what << " at " << now;
    }
    ASSERT_TRUE(writer.Finish()) << c.what;
    IniClass::SaveWaiting();
    EXPECT_EQ(ReadWholeFile(path), c.after) << c.what;
    const std::string err = problems.Stderr();
    ASSERT_EQ(problems.lines.size(), 1u) << c.what << ": " << err;
    EXPECT_NE(problems.lines[0].find("another program is writing " + path), std::string::npos)
        << problems.lines[0];
  }
  IniClass::NowMs = &IniClass::SteadyMs;
}

// Another program opens the file to write it (a copy, an editor saving in place) while a save holds
// its lease. That open waits for the lease, so it runs in a child process; this returns once the
// kernel has begun to break the lease, with the child's open still waiting, and the child then
// truncates the file, writes `bytes` and ends. -1 where no lease can be had.
pid_t StartWriterAgainstTheLease(const std::string& path, const std::string& bytes) {
  // A lease of our own: every lease on the file breaks at once, so ours tells when the child's open
  // has reached the save's, by the lease's state rather than by a time.
  const int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (probe < 0) return -1;
  if (::fcntl(probe, F_SETLEASE, F_RDLCK) != 0) {
    ::close(probe);
    return -1;
  }
  // Before the child exists: the break must send no SIGIO, which would end the test.
  ::fcntl(probe, F_SETOWN, 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    const bool written =
        fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    _exit(written && ::close(fd) == 0 ? 0 : 1);
  }
  for (;;) {
    siginfo_t ended{};
    if (child < 0 || ::fcntl(probe, F_GETLEASE) != F_RDLCK) break;
    if (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        ended.si_pid != 0)
      break;  // the child ended without waiting: its status tells why
    ::usleep(1000);
  }
  ::fcntl(probe, F_SETLEASE, F_UNLCK);
  ::close(probe);
  return child;
}

// Between the look at the file before a change and the rename that saves it, another program saves
// the file: the save takes the file again and makes its change on that.
TEST_F(IniFiles, AFileChangedWhileTheSaveRunsIsTakenAgainBeforeTheRename) {
  static std::string path;
  static pid_t writer;
  enum class How {
    Renamed,    // a new copy renamed over it while the save's bytes go to the disk
    Appended,   // appended to in place right after the look read it (a writer that was done before the save)
    Rewritten,  // as appended, but to the same size: only the time of the change tells
    Opened,     // opened for writing in place while the save's bytes go to the disk
  };
  const std::string both = "[A]\r\nk=1\r\nx=5\r\n[B]\r\nb=2\r\n";
  const struct {
    const char* what;
    How how;
    std::string after;
  } cases[] = {
      {"a new copy renamed over it", How::Renamed, both},
      {"appended to in place", How::Appended, both},
      {"the same size rewritten in place", How::Rewritten, "[A]\r\nk=7\r\nx=5\r\n"},
      {"opened for writing in place", How::Opened, both},
  };
  for (const auto& c : cases) {
    const std::string file_path = home.path() + "/during-" + std::to_string(&c - cases) + ".ini";
    std::ofstream(file_path, std::ios::binary) << "[A]\r\nk=1\r\n";
    const Text file = FromUtf8(file_path);
    ASSERT_EQ(IniClass::Lesen(file, u"A", u"k"), u"1");
    path = file_path;
    writer = 0;
    if (c.how == How::Renamed)
      Stream::FsyncCall = [](int fd) {
        if (!path.empty()) {
          std::ofstream(path + ".new", std::ios::binary) << "[A]\r\nk=1\r\n[B]\r\nb=2\r\n";
          std::rename((path + ".new").c_str(), path.c_str());
          path.clear();
        }
        return ::fsync(fd);
      };
    else if (c.how == How::Opened)
      Stream::FsyncCall = [](int fd) {
        if (!path.empty()) {
          writer = StartWriterAgainstTheLease(path, "[A]\r\nk=1\r\n[B]\r\nb=2\r\n");
          path.clear();
        }
        return ::fsync(fd);
      };
    else if (c.how == How::Appended)
      Stream::ReadCall = [](int fd, void* buffer, std::size_t size) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n == 0 && !path.empty()) {
          std::ofstream(path, std::ios::binary | std::ios::app) << "[B]\r\nb=2\r\n";
          path.clear();
        }
        return n;
      };
    else
      Stream::ReadCall = [](int fd, void* buffer, std::size_t size) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n == 0 && !path.empty()) {
          std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << "[A]\r\nk=7\r\n";
          // A time of its own, as a write a moment later has: the file system's time grain may give
          // both writes the same one, and then nothing at all tells them apart.
          const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
          ::utimensat(AT_FDCWD, path.c_str(), times, 0);
          path.clear();
        }
        return n;
      };
    IniClass::Schreiben(file, u"A", u"x", u"5");
    Stream::FsyncCall = ::fsync;
    Stream::ReadCall = ::read;
    if (c.how == How::Opened) {
      ASSERT_GT(writer, 0) << c.what << ": no writer started (no lease on " << file_path << "?)";
      int status = -1;
      ASSERT_EQ(::waitpid(writer, &status, 0), writer) << c.what;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << ": the writer failed";
      // The save waited for it; the frame's tick saves once it is done.
      IniClass::SaveWaiting();
    }
    EXPECT_EQ(ReadWholeFile(file_path), c.after) << c.what;
  }
}

// A second wait for another program to finish writing the file is said as the first was, however
// long ago that one was said.
TEST_F(IniFiles, EveryWaitForAProgramWritingTheFileIsSaid) {
  static std::int64_t now = 0;
  IniClass::NowMs = [] { return now; };
  struct ClockBack {
    ~ClockBack() { IniClass::NowMs = &IniClass::SteadyMs; }
  } clock_back;
  std::filesystem::create_directories(home.UserFolder());
  const std::string path = home.UserFolder() + "Kelvo.Ini";
  std::ofstream(path, std::ios::binary) << "[Allgemein]\r\nSprache=0\r\n";
  ASSERT_EQ(xxxIni::Lesen(u"Allgemein", u"Sprache"), u"0");
  ProblemLines problems;
  std::string hand;
  for (std::size_t wait = 1; wait <= 2; ++wait) {
    const std::string sprache = std::to_string(wait);
    const std::string before = "[Allgemein]\r\nSprache=" + std::to_string(wait - 1) + "\r\n";
    hand += "[Hand " + sprache + "]\r\nadded=yes\r\n";
    const std::string written = before + hand;
    SlowWriter writer(path, written.substr(0, written.size() / 2), written.substr(written.size() / 2));
    xxxIni::Schreiben(u"Allgemein", u"Sprache", FromUtf8(sprache));
    now += IniClass::kSayWaitingMs;
    IniClass::SaveWaiting();
    EXPECT_EQ(problems.lines.size(), wait - 1) << "wait " << wait << ": said before two seconds";
    now += 1;
    IniClass::SaveWaiting();
    EXPECT_EQ(problems.lines.size(), wait) << "wait " << wait;
    EXPECT_TRUE(writer.Finish()) << "wait " << wait;
    IniClass::SaveWaiting();
    EXPECT_EQ(ReadWholeFile(path), "[Allgemein]\r\nSprache=" + sprache + "\r\n" + hand) << "wait " << wait;
  }
  const std::string err = problems.Stderr();
  for (const std::string& line : problems.lines)
    EXPECT_NE(line.find("another program is writing " + path), std::string::npos) << line << "\n" << err;
}

}  // namespace

namespace {

// A sync tool come back again and again: opens the file for writing and closes it, without a pause,
// until it is killed.
pid_t KeepOpeningForWriting(const std::string& path) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Gone with the test, also one that the signal ended.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (;;) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
      if (fd >= 0) ::close(fd);
    }
  }
  return pid;
}

}  // namespace

// Every lease a save or a look at the file takes hands this process the lease's break signal for a
// moment: a program that opens the file in that moment must not end Kelvo, and every change made
// meanwhile lands once it has gone.
TEST_F(IniFiles, AProgramThatKeepsOpeningTheFileForWritingEndsNothingAndEveryChangeLands) {
  std::filesystem::create_directories(home.UserFolder());
  const std::string path = home.UserFolder() + "Kelvo.Ini";
  std::ofstream(path, std::ios::binary) << "[Allgemein]\r\nSprache=1\r\n";
  const Text file = FromUtf8(path);
  ASSERT_EQ(IniClass::Lesen(file, u"Allgemein", u"Sprache"), u"1");
  const pid_t tool = KeepOpeningForWriting(path);
  ASSERT_GT(tool, 0);
  constexpr int kChanges = 400, kKeys = 10;
  for (int i = 0; i < kChanges; ++i) {
    IniClass::Schreiben(file, u"Allgemein", u"k" + IntToText(i % kKeys), IntToText(i));
    IniClass::SaveWaiting();
  }
  ::kill(tool, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(tool, &status, 0), tool);
  for (int tick = 0; tick < 10; ++tick) IniClass::SaveWaiting();
  std::string want = "[Allgemein]\r\nSprache=1\r\n";
  for (int k = 0; k < kKeys; ++k)
    want += "k" + std::to_string(k) + "=" + std::to_string(kChanges - kKeys + k) + "\r\n";
  EXPECT_EQ(ReadWholeFile(path), want);
}

// The student quits while a change waits for another program still writing its file: the change is
// kept at the end and made at the next start on the file as that program left it, once it is done,
// each said in one line; nothing of what the other program wrote is lost, and nothing is made twice.
TEST_F(IniFiles, AChangeWaitingAtTheEndIsMadeAtTheNextStart) {
  std::string lessons;
  for (int n = 1; n <= 26; ++n)
    lessons += "[Intervall " + std::to_string(n) + "]\r\nName=Lektion " + std::to_string(n) + "\r\n";
  const std::string settings = "[Allgemein]\r\nSprache=1\r\n";
  const std::string hand = settings + "[Hand]\r\nadded=yes\r\n";
  const struct {
    const char* what;
    bool lesson;             // a wizard lesson, else two settings changes
    bool done_before_start;  // the other program is done before the next start, else after it
    std::string before, written, after;
  } cases[] = {
      {"a wizard lesson", true, true, lessons.substr(0, lessons.find("[Intervall 4]")), lessons,
       lessons + "[Intervall 27]\r\nName=Terz \xE2\x80\x93 Sexte\r\nLevel=2\r\n"},
      {"two settings changes", false, true, settings, hand,
       "[Allgemein]\r\nSprache=2\r\nInstrument=5\r\n[Hand]\r\nadded=yes\r\n"},
      {"a wizard lesson, still being written at the next start", true, false,
       lessons.substr(0, lessons.find("[Intervall 4]")), lessons,
       lessons + "[Intervall 27]\r\nName=Terz \xE2\x80\x93 Sexte\r\nLevel=2\r\n"},
  };
  std::filesystem::create_directories(home.UserFolder());
  const std::string waiting = ToUtf8(IniClass::WaitingFile());
  ASSERT_EQ(waiting, home.UserFolder() + "Kelvo.Waiting");
  for (const auto& c : cases) {
    IniClass::Liste.clear();
    const std::string path = home.UserFolder() + (c.lesson ? "Lektionen.ini" : "Kelvo.Ini");
    const Text file = FromUtf8(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.before;
    auto first_free = [&] {
      int n = 1;
      while (!IniClass::Lesen(file, u"Intervall " + IntToText(n), u"Name").empty()) ++n;
      return u"Intervall " + IntToText(n);
    };
    IniClass::FreeSection = [&](const Text&) { return first_free(); };
    ASSERT_EQ(
        IniClass::Lesen(file, c.lesson ? u"Intervall 1" : u"Allgemein", c.lesson ? u"Name" : u"Sprache"),
        c.lesson ? u"Lektion 1" : u"1")
        << c.what;
    auto writer = std::make_unique<SlowWriter>(path, c.written.substr(0, c.written.size() / 2),
                                               c.written.substr(c.written.size() / 2));
    if (c.lesson) {
      EXPECT_TRUE(IniClass::SchreibeSektionGanz(file, first_free(),
                                                {{u"Name", u"Terz \u2013 Sexte"}, {u"Level", u"2"}}, true))
          << c.what;
    } else {
      IniClass::Schreiben(file, u"Allgemein", u"Sprache", u"2");
      IniClass::Schreiben(file, u"Allgemein", u"Instrument", u"5");
    }
    {
      ProblemLines problems;
      IniClass::KeepWaitingChanges();
      problems.Stderr();
      ASSERT_EQ(problems.lines.size(), 1u) << c.what;
      EXPECT_EQ(problems.lines[0], "Kelvo: another program is still writing " + path +
                                       "; the change is kept and made at the next start")
          << c.what;
    }
    EXPECT_EQ(ReadWholeFile(path), c.written.substr(0, c.written.size() / 2)) << c.what << ": at the end";
    // The end of the program, and the next start with an empty cache.
    IniClass::Liste.clear();
    if (c.done_before_start) ASSERT_TRUE(writer->Finish()) << c.what;
    {
      ProblemLines problems;
      IniClass::TakeWaitingChanges();
      problems.Stderr();
      ASSERT_EQ(problems.lines.size(), 1u) << c.what;
      EXPECT_EQ(problems.lines[0],
                c.done_before_start
                    ? "Kelvo: the change to " + path + " that waited when Kelvo last ended is saved now"
                    : "Kelvo: the change to " + path +
                          " that waited when Kelvo last ended waits for another program still "
                          "writing it; it is saved once it is done")
          << c.what;
    }
    if (!c.done_before_start) {
      // Still kept: a start that ends now finds the change again.
      EXPECT_TRUE(std::filesystem::exists(waiting)) << c.what;
      ASSERT_TRUE(writer->Finish()) << c.what;
      IniClass::SaveWaiting();
    }
    EXPECT_EQ(ReadWholeFile(path), c.after) << c.what;
    EXPECT_FALSE(std::filesystem::exists(waiting)) << c.what;
    // A start after that makes nothing again.
    IniClass::Liste.clear();
    IniClass::TakeWaitingChanges();
    EXPECT_EQ(ReadWholeFile(path), c.after) << c.what;
  }
  IniClass::FreeSection = nullptr;
}
