#include <gtest/gtest.h>

#include <ctime>
#include <vector>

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

// The whole file in one line-end convention, header line included.
TEST(LanguageParser, EveryLineEndConventionReadsAlike) {
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"CR LF", "[LanguageDefinition]\r\nLanguageId=x\r\nA=1\r\nB=2\r\n"},
      {"LF", "[LanguageDefinition]\nLanguageId=x\nA=1\nB=2\n"},
      {"CR alone", "[LanguageDefinition]\rLanguageId=x\rA=1\rB=2\r"},
      {"CR alone, no end after the last line", "[LanguageDefinition]\rLanguageId=x\rA=1\rB=2"},
      {"CR alone, with a byte-order mark", "\xEF\xBB\xBF[LanguageDefinition]\rLanguageId=x\rA=1\rB=2\r"},
      {"header with CR alone, then CR LF", "[LanguageDefinition]\rLanguageId=x\r\nA=1\r\nB=2\r\n"},
      {"text after the header on its line", "; x [LanguageDefinition] notes\rLanguageId=x\rA=1\rB=2\r"},
  };
  for (const auto& c : cases) {
    auto t = ParseLanguage(Stream::DecodeText(c.file));
    ASSERT_TRUE(t) << c.what;
    EXPECT_EQ(t->Name, u"x") << c.what;
    EXPECT_EQ(Get(*t, u"a"), u"1") << c.what;
    EXPECT_EQ(Get(*t, u"b"), u"2") << c.what;
    EXPECT_EQ(t->Tokens.size(), 3u) << c.what;
  }
  EXPECT_FALSE(ParseLanguage(u"[LanguageDefinition]LanguageId=x")) << "no line end after the header";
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
  // As often as a label drawn in every frame is localised: the warning is said once all the same.
  for (int frame = 0; frame < 100; ++frame) EXPECT_EQ(Localize(u"{{A}}"), u"x!ERROR!y");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "WARNING: Encountered cyclic localization string: \"x{{A}}y\".\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Localize(u"<{{B}}>"), u"<!ERROR!>");
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // Each value of a cycle comes out as if it were localised first, whichever one was.
  SetActiveLanguage(Parse("P=p{{Q}}\r\nQ=q{{P}}\r\n"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(Localize(u"{{P}}"), u"pq!ERROR!");
  EXPECT_EQ(Localize(u"{{Q}}"), u"qp!ERROR!");
  EXPECT_EQ(Localize(u"{{P}}"), u"pq!ERROR!");
  testing::internal::GetCapturedStderr();
}

// The warning quotes the file's text: an escape sequence in it must not reach the terminal raw, nor a
// bidi control turn the rest of the line around.
TEST_F(Localisation, CycleWarningQuotesWhatTheFileHolds) {
  SetActiveLanguage(Parse("E=\x1B[2J\xE2\x80\xAE{{E}}\r\n"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(Localize(u"{{E}}"), u"\x1B[2J\u202E!ERROR!");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARNING: Encountered cyclic localization string: \"\\x1B[2J\\u202E{{E}}\".\n");
}

// A student's language file may put the clock into a label drawn in every frame: the label ticks,
// directly and through a token of the file's own, while a label without the time is still kept.
TEST_F(Localisation, ALabelHoldingTheTimeShowsTheTimeOfEachFrame) {
  FreshHome home;
  DatenPfad = home.Path("daten/");
  home.Write(".local/share/Veltrasson/Kelvo/new.ini",
             "[LanguageDefinition]\r\nLanguageId=Clock\r\nTime={{LongTime}}\r\nNow=at {{Clock}}\r\n"
             "Clock={{ShortTime}}:{{LongTime}}\r\nStamp={{LongTime}} {{AppTitle}}\r\nRight=R\r\n");
  SprachLoader(3, u"new");
  ASSERT_TRUE(Language[3]);
  SetActiveLanguage(Language[3]);
  std::tm noon{};
  noon.tm_year = 126;
  noon.tm_mon = 11;
  noon.tm_mday = 15;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  std::time_t now = std::mktime(&noon);
  SetWallClockForTest([&now] { return now; });
  const struct {
    const char16_t* what;
    const char16_t* label;
    const char16_t* first;
    const char16_t* second;
  } cases[] = {
      {u"the time itself", u"{{Time}}", u"12:00:00", u"12:00:01"},
      {u"the time through a token of the file", u"{{Now}}", u"at 12:00:12:00:00", u"at 12:00:12:00:01"},
      // The program's title stays what it is for the whole run; the time before it still ticks.
      {u"the time before a fixed token", u"{{Stamp}}", u"12:00:00 Kelvo", u"12:00:01 Kelvo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.what));
    now = std::mktime(&noon);
    EXPECT_EQ(LocalizeOnce(c.label), c.first);
    EXPECT_EQ(LocalizeOnce(u"{{Right}}"), u"R");
    ++now;
    EXPECT_EQ(LocalizeOnce(c.label), c.second);
  }
  const long before = LocalizationCount();
  for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(LocalizeOnce(u"{{Right}}"), u"R");
  EXPECT_EQ(LocalizationCount(), before) << "a label without the time is kept";
  SetWallClockForTest({});
  Language = {};
}

TEST_F(Localisation, RunawayExpansionStops) {
  // Each level doubles the text: 2^40 copies of a 1000-character leaf would never fit in memory.
  std::string body;
  for (int i = 0; i < 40; ++i)
    body +=
        "T" + std::to_string(i) + "={{T" + std::to_string(i + 1) + "}}{{T" + std::to_string(i + 1) + "}}\r\n";
  body += "T40=" + std::string(1000, 'x') + "\r\n";
  SetActiveLanguage(Parse(body));
  testing::internal::CaptureStderr();
  EXPECT_EQ(Localize(u"{{T0}}"), Text(65536, u'x'));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("{{T0}}"), std::string::npos);
}

// The files a user could write to make a text grow: the result is cut at 65536 characters, and one
// line names the token of the localised text whose value overflowed.
TEST_F(Localisation, ExpandedTextsAreCutAtTheirBound) {
  std::string doubling;
  for (int i = 0; i < 30; ++i)
    doubling +=
        "D" + std::to_string(i) + "={{D" + std::to_string(i + 1) + "}}{{D" + std::to_string(i + 1) + "}}\r\n";
  SetActiveLanguage(Parse(doubling + "D30=abcdefghijklmnopqrstuvwxyz-\r\n" +
                          "Long=" + std::string(70000, 'l') + "\r\n" +
                          "Exact=" + std::string(65536 - 2, 'e') + "\r\n" + "Many=" +
                          [] {
                            std::string s;
                            for (int i = 0; i < 30000; ++i) s += "{{Word}}";
                            return s;
                          }() +
                          "\r\nWord=word\r\n" + "Name={{Long}}\r\n"));
  struct Case {
    const char* what;
    Text text;
    std::size_t length;
    Text begins;
    const char* named;  // the token the line names; nullptr: no line
  };
  const Case cases[] = {
      {"doubling tokens with a long leaf", u"{{D0}}", 65536, u"abcdefghijklmnopqrstuvwxyz-abc", "{{D0}}"},
      {"text before the token is kept", u"File: {{D1}}", 65536, u"File: abcdefghijklmnopqrstuvwxyz-",
       "{{D1}}"},
      {"one long value", u"{{Long}}", 65536, u"lll", "{{Long}}"},
      {"a long value inside another token", u"{{Name}}", 65536, u"lll", "{{Name}}"},
      {"many short values add up", u"{{Many}}", 65536, u"wordword", "{{Many}}"},
      {"a result of exactly the bound stays whole", u"<{{Exact}}>", 65536, u"<eee", nullptr},
      {"a short text is untouched", u"{{D29}}", 54, u"abcdefghijklmnopqrstuvwxyz-abc", nullptr},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    Text got = Localize(c.text);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(got.size(), c.length) << c.what;
    EXPECT_EQ(got.substr(0, c.begins.size()), c.begins) << c.what;
    if (c.named) {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
      EXPECT_NE(err.find(c.named), std::string::npos) << c.what << ": " << err;
      EXPECT_NE(err.find("65536"), std::string::npos) << c.what << ": " << err;
    } else {
      EXPECT_EQ(err, "") << c.what;
    }
  }
}

// Work that makes no output (values that are empty) is bounded too, for the whole file rather than
// for each text: the tokens beyond the bound stay as written, and one line says so.
TEST_F(Localisation, TooMuchWorkLeavesTheRestAsWritten) {
  const auto repeat = [](const std::string& part, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += part;
    return s;
  };
  struct Case {
    const char* what;
    std::string file;
    std::vector<Text> texts;  // localised in turn; all but the last come out whole (and empty)
    Text ends;
  };
  const Case cases[] = {
      {"200 001 empty values in one text",
       "Lots=" + repeat("{{z}}", 200001) + "\r\nz=\r\n",
       {u"{{Lots}}"},
       u"{{z}}"},
      {"202 000 empty values in two texts of one file",
       "Most=" + repeat("{{z}}", 190000) + "\r\nOther=" + repeat("{{y}}", 12000) + "\r\nz=\r\ny=\r\n",
       {u"{{Most}}", u"{{Other}}"},
       u"{{y}}"},
  };
  for (const auto& c : cases) {
    SetActiveLanguage(Parse(c.file));
    testing::internal::CaptureStderr();
    for (std::size_t i = 0; i + 1 < c.texts.size(); ++i) EXPECT_EQ(Localize(c.texts[i]), u"") << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    testing::internal::CaptureStderr();
    Text got = Localize(c.texts.back());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_LT(got.size(), 65536u) << c.what;
    EXPECT_TRUE(got.size() >= c.ends.size() && got.ends_with(c.ends)) << c.what;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
    EXPECT_NE(err.find("too many tokens"), std::string::npos) << c.what << ": " << err;
  }
}

// A value is expanded once per loaded file (and again after a change to it), however many texts use
// it: a hostile value costs its bound once, and a long name used in many places is looked up once.
TEST_F(Localisation, ValuesAreExpandedOncePerFile) {
  std::string doubling;
  for (int i = 0; i < 30; ++i)
    doubling +=
        "D" + std::to_string(i) + "={{D" + std::to_string(i + 1) + "}}{{D" + std::to_string(i + 1) + "}}\r\n";
  std::string looked_up;
  for (int i = 0; i < 4000; ++i) looked_up += "{{Big}}";
  const std::string name(6000, 'b');
  auto table =
      Parse(doubling + "D30=tick\r\nLookedUp=" + looked_up + "\r\nBig={{" + name + "}}\r\n" + name + "=\r\n");
  SetActiveLanguage(table);
  testing::internal::CaptureStderr();
  const Text first = Localize(u"{{D0}}");
  long long work = LanguageFileWork();
  for (int text = 0; text < 100; ++text) {
    const Text prefix = IntToText(text) + u": ";
    EXPECT_EQ(Localize(prefix + u"{{D0}}"), prefix + first.substr(0, 65536 - prefix.size())) << text;
  }
  EXPECT_EQ(Localize(u"{{D3}}"), first.substr(0, 65536)) << "a value the first text expanded on its way";
  EXPECT_EQ(LanguageFileWork(), work) << "100 texts using a value expanded before";
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << "one line for each of D0 and D3: " << said;

  work = LanguageFileWork();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Localize(u"{{LookedUp}}"), u"");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a 6000-character name used in 4000 places";
  EXPECT_LT(LanguageFileWork() - work, 4000 * 6000) << "the name is looked up once";

  DefineToken(table.get(), u"AKTCHORD", u"Dur");
  work = LanguageFileWork();
  EXPECT_EQ(Localize(u"{{D0}}"), first);
  EXPECT_GT(LanguageFileWork(), work) << "after a change, the values are expanded anew";
  work = LanguageFileWork();
  EXPECT_EQ(Localize(u"{{D0}}"), first);
  EXPECT_EQ(LanguageFileWork(), work) << "and once only";
}

TEST_F(Localisation, ALongFileOfTokensIsLocalisedWhole) {
  // About 1 MB: 199 000 tokens in one text, each found in the table.
  std::string many;
  for (int i = 0; i < 199000; ++i) many += i % 1000 == 0 ? "{{Mark}}" : "{{e}}";
  SetActiveLanguage(Parse("File=" + many + "\r\ne=\r\nMark=|\r\n"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(Localize(u"{{File}}"), Text(199, u'|'));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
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
