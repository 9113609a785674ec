#include <gtest/gtest.h>

#include "core/language.h"
#include "core/paths.h"
#include "core/stream.h"
#include "test_home.h"

namespace {

using namespace std::string_literals;

std::shared_ptr<LanguageTable> Parse(const std::string& body) {
  return ParseLanguage(FromUtf8("[LanguageDefinition]\r\nLanguageId=Test\r\n" + body));
}

Text Get(const LanguageTable& t, const char16_t* key) {
  auto it = t.Tokens.find(key);
  return it == t.Tokens.end() ? u"<missing>" : it->second;
}

class Localisation : public ::testing::Test {
 protected:
  void SetUp() override { SetLocalizationMode(true); }
  void TearDown() override {
    SetActiveLanguage(nullptr);
    SetLocalizationMode(false);
  }
};

TEST(LanguageParser, LineFormat) {
  auto t = Parse(
      "; a comment line\r\n"
      "Key = Text ; a note\r\n"
      "=skipped\r\n"
      "no equals sign\r\n"
      "  Next = \"N\xC3\xA4"
      "chster\"  \r\n"
      "Quoted=\"a;b\"\r\n"
      "Tail=\"a\";b\r\n"
      "Escaped=\"x\\;y\";z\r\n"
      "Esc=a\\\\n\\tb\\:c\\#d\r\n"
      "Upwards=Aufw\xC3\xA4rts\r\n"
      "upwards=aufw\xC3\xA4rts\r\n"
      "Empty=\r\n"
      "\"Ear training\"=Geh\xC3\xB6rbildung\r\n"
      "\"\"=empty key\r\n"
      "Html=<b>{{Phrase343}}</b>\r\n");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Name, u"Test");
  EXPECT_EQ(Get(*t, u"key"), u"Text");
  EXPECT_EQ(Get(*t, u"next"), u"Nächster");
  EXPECT_EQ(Get(*t, u"quoted"), u"a;b");
  EXPECT_EQ(Get(*t, u"tail"), u"a");
  EXPECT_EQ(Get(*t, u"escaped"), u"x;y");
  EXPECT_EQ(Get(*t, u"esc"), u"a\\n\tb:c#d");
  EXPECT_EQ(Get(*t, u"upwards"), u"aufwärts");
  EXPECT_EQ(Get(*t, u"empty"), u"");
  EXPECT_EQ(Get(*t, u"ear training"), u"Gehörbildung");
  EXPECT_EQ(Get(*t, u"html"), u"<b>{{Phrase343}}</b>");
  EXPECT_EQ(t->Tokens.count(u""), 0u);
  EXPECT_EQ(t->Tokens.count(u"no equals sign"), 0u);
}

TEST(LanguageParser, BracketEndsTheDefinition) {
  auto t = Parse("A=1\r\n[fehlende]\r\nB=2\r\n");
  ASSERT_TRUE(t);
  EXPECT_EQ(Get(*t, u"a"), u"1");
  EXPECT_EQ(t->Tokens.count(u"b"), 0u);
}

TEST(LanguageParser, NotALanguageFile) {
  EXPECT_FALSE(ParseLanguage(u"[languagedefinition]\r\nLanguageId=x\r\n"));
  EXPECT_FALSE(ParseLanguage(u"[LanguageDefinition]\r\nA=1\r\n"));
  EXPECT_FALSE(ParseLanguage(u"[LanguageDefinition]"));
  EXPECT_FALSE(ParseLanguage(u""));
  auto unnamed = ParseLanguage(u"[LanguageDefinition]\r\n; languageid comes only in a comment\r\nA=1\r\n");
  ASSERT_TRUE(unnamed);
  EXPECT_EQ(unnamed->Name, u"Unknown Language");
}

TEST(LanguageParser, BrokenFilesKeepTheRest) {
  const std::string cases[] = {
      "A=1\nB=2\n",                 // lone LF
      "A=1\rB=2\r\n",               // lone CR
      "A=1\r\nX=\0\0\r\nB=2\r\n"s,  // NUL bytes
      "A=1\r\nX=\xC3(\r\nB=2\r\n",  // invalid UTF-8 (read as ISO-8859-1)
      "A=1\r\nX=" + std::string(10 << 20, 'y') + "\r\nB=2\r\n",
  };
  for (const auto& body : cases) {
    auto t = ParseLanguage(Stream::DecodeText("[LanguageDefinition]\r\nLanguageId=x\r\n" + body));
    ASSERT_TRUE(t);
    EXPECT_EQ(Get(*t, u"a"), u"1");
    EXPECT_EQ(Get(*t, u"b"), u"2");
  }
}

TEST_F(Localisation, ResolvesTokensInTheActiveLanguage) {
  auto de = Parse(
      "Next=\"N\xC3\xA4"
      "chster\"\r\nEar training=Geh\xC3\xB6rbildung\r\nUpwards=Aufw\xC3\xA4rts\r\n"
      "upwards=aufw\xC3\xA4rts\r\nPhrase34=ENABLE||{{Phrase343}}\r\nPhrase343=Klick!\r\nEmpty=\r\n"
      "Inner=b\r\nab_c=found\r\n");
  SetActiveLanguage(de);
  const std::pair<Text, Text> cases[] = {
      {u"{{Next}}", u"Nächster"},
      {u"{{NEXT}}", u"Nächster"},
      {u"KELVO {{Ear training}}", u"KELVO Gehörbildung"},
      {u"{{Upwards}} {{upwards}}", u"aufwärts aufwärts"},
      {u"{{Phrase34}}", u"ENABLE||Klick!"},
      {u"[{{Empty}}]", u"[]"},
      {u"{{Missing}}", u"Missing"},
      {u"}}abc", u"}}abc"},
      {u"abc{{", u"abc{{"},
      {u"{{Next}}}}", u"Nächster}}"},
      {u"{{{Next}}", u"{Next"},  // the first two braces open; the third belongs to the name
      {u"{{a{{Inner}}_c}}", u"found"},
      {u"{{apptitle}}", u"Kelvo"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(Localize(in), want) << ToUtf8(in);
}

TEST_F(Localisation, WithoutATableTokensShowTheirNames) {
  SetActiveLanguage(nullptr);
  EXPECT_EQ(Localize(u"{{Phrase19}}"), u"Phrase19");
  SetLocalizationMode(false);
  EXPECT_EQ(Localize(u"{{Phrase19}}"), u"{{Phrase19}}");
}

TEST_F(Localisation, CycleWarnsOnceAndMarksTheSpot) {
  auto t = Parse("A=x{{A}}y\r\nB={{C}}\r\nC={{B}}\r\n");
  SetActiveLanguage(t);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Localize(u"{{A}}"), u"x!ERROR!y");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "WARNING: Encountered cyclic localization string: \"x{{A}}y\".\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Localize(u"<{{B}}>"), u"<!ERROR!>");
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(Localisation, RunawayExpansionStops) {
  // Each level doubles the text: 2^40 copies would never fit in memory.
  std::string body;
  for (int i = 0; i < 40; ++i)
    body +=
        "T" + std::to_string(i) + "={{T" + std::to_string(i + 1) + "}}{{T" + std::to_string(i + 1) + "}}\r\n";
  SetActiveLanguage(Parse(body));
  EXPECT_LT(Localize(u"{{T0}}").size(), 100000000u);
}

TEST_F(Localisation, RunTimeTokensAndListeners) {
  auto t = Parse("Phrase7=Welcher Akkord: {{AKTCHORD}}?\r\n");
  int calls = 0;
  int id = AddLanguageListener([&] { ++calls; });
  SetActiveLanguage(t);
  EXPECT_EQ(calls, 1);
  DefineToken(t.get(), u"AKTCHORD", u"Dur");
  EXPECT_EQ(Localize(u"{{Phrase7}}"), u"Welcher Akkord: Dur?");
  DefineToken(nullptr, u"AKTCHORD", u"Moll");  // no table: nothing happens
  DefineToken(t.get(), u"LanguageId", u"Renamed");
  EXPECT_EQ(t->Name, u"Renamed");
  RemoveLanguageListener(id);
  SetActiveLanguage(nullptr);
  EXPECT_EQ(calls, 1);
}

TEST(LanguageSlots, UserFileReplacesTheArchiveTable) {
  FreshHome home;
  // No archive here: the data path points at a folder standing in for it.
  DatenPfad = home.Path("daten/");
  home.Write("daten/deutsch.ini", "[LanguageDefinition]\r\nLanguageId=Deutsch\r\nNext=Archiv\r\n");
  home.Write(".local/share/Veltrasson/Kelvo/deutsch.ini",
             "[LanguageDefinition]\r\nLanguageId=Meins\r\nNext=Eigen\r\n");
  home.Write(".local/share/Veltrasson/Kelvo/new.ini", "[LanguageDefinition]\r\nLanguageId=Neu\r\n");
  home.Write("daten/english.ini", "no language file\r\n");
  SprachLoader(0, u"english");
  SprachLoader(1, u"deutsch");
  SprachLoader(2, u"czech");
  SprachLoader(3, u"new");
  EXPECT_FALSE(Language[0]);
  ASSERT_TRUE(Language[1]);
  EXPECT_EQ(Language[1]->Name, u"Meins");
  EXPECT_FALSE(Language[2]);
  ASSERT_TRUE(Language[3]);
  EXPECT_EQ(Language[3]->Name, u"Neu");
  Language = {};
}

}  // namespace
