#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/ini.h"
#include "core/paths.h"
#include "core/stream.h"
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
       "[A]\r\nk=1[B]\r\nm=2\r\n"},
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
  home.Write("Listen.ini", "[A]\r\nk=1\r\n");
  IniClass::Lesen(home.Path("Listen.ini"), u"A", u"k");
  IniClass::Lesen(home.Path("Listen.Ini"), u"A", u"k");
  EXPECT_EQ(IniClass::Liste.size(), 2u);
  EXPECT_EQ(IniClass::Lesen(home.Path("Listen.Ini"), u"A", u"k"), u"1");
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

TEST_F(IniFiles, FailedSaveKeepsTheChangeAndSaysSoOnce) {
  // No user folder yet: the save fails, the program goes on with the cached value.
  testing::internal::CaptureStderr();
  xxxIni::Schreiben(u"Allgemein", u"LastStart", u"today");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Kelvo.Ini"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_EQ(xxxIni::Lesen(u"Allgemein", u"LastStart"), u"today");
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

}  // namespace
