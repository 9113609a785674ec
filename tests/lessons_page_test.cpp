// The lesson page and the info page as bytes: the placeholders of a template line, the page written
// from the archive's template in the active language (ISO-8859-1, CR LF, characters beyond it as
// character references), a lesson name that carries markup, and what a missing template or a failed
// write leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/problem.h"
#include "core/stream.h"
#include "lessons/browser.h"
#include "lessons/info.h"
#include "lessons/page.h"
#include "platform/daten.h"
#include "test_home.h"

namespace {

// Replaces every occurrence of `from`.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
  return s;
}

// A user folder with a lesson file of known texts, the program's archive for the template, and a
// language of the test's own as the active one.
class LessonPage : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDataArchive();
    Stream::CreateFolder(AppPfad);
    home.Write(".local/share/Veltrasson/Kelvo/Lektionen.ini",
               "[Intervall 1]\r\nName=Quinten & Quarten\r\nBeschreibung=<b>Ziel:</b> H&ouml;ren<br>Zwei "
               "T\xC3\xB6ne\r\n"
               "[Intervall 2]\r\nName=<script>alert(1)</script> \"laut\"\r\nBeschreibung=\r\n"
               "[Intervall 3]\r\nName=Kvinty \xE2\x80\x93 \xC4\x8Dist\xC3\xA9 \xF0\x9D\x84\x9E\r\n"
               "[Akkord 1]\r\nName=Dur\r\n");
    LektionenBrowser::Sektion = u"Intervall ";
    SetLocalizationMode(true);
    Use({{u"Exercise", u"\u00DCbung"}, {u"Description", u"Beschreibung"}});
  }
  void TearDown() override {
    SetActiveLanguage(nullptr);
    SetLocalizationMode(false);
    LektionenBrowser::Sektion.clear();
  }

  static void Use(std::initializer_list<std::pair<Text, Text>> tokens) {
    auto table = std::make_shared<LanguageTable>();
    for (const auto& [name, text] : tokens) DefineToken(table.get(), name, text);
    SetActiveLanguage(table);
  }

  static std::string Template() { return ReadWholeFile(KELVO_SOURCE_DIR "/data/LektionHtml.vorl"); }
  // The template as the page must come out: CR LF throughout, the given texts in the given places.
  static std::string Expected(const std::string& exercise, const std::string& name,
                              const std::string& description) {
    std::string page = ReplaceAll(Template(), "\r\n", "\n");
    if (!page.empty() && page.back() != '\n') page += '\n';
    page = ReplaceAll(page, "{{Exercise}}", exercise);
    page = ReplaceAll(page, "{{Description}}", "Beschreibung");
    page = ReplaceAll(page, " {001}", " " + name);
    page = ReplaceAll(page, " {002}", " " + description);
    return ReplaceAll(page, "\n", "\r\n");
  }
  // The problem lines reported while `run` runs (they also go to standard error).
  template <class Run>
  static std::vector<std::string> Reported(Run run) {
    std::vector<std::string> lines;
    SetProblemHandler([&lines](const ProblemLine& line) { lines.push_back(line.English()); });
    run();
    SetProblemHandler({});
    return lines;
  }
  std::string Page() const { return home.Read(".local/share/Veltrasson/Kelvo/Lektion.html"); }

  FreshHome home;
};

TEST_F(LessonPage, ParseZeileFillsTheFirstPlaceholderOfALine) {
  const struct {
    const char* what;
    Text line, nr, expected;
  } cases[] = {
      {"name, escaped", u" {001}", u"1", u" Quinten &amp; Quarten"},
      {"description, markup kept", u" {002}", u"1", u" <b>Ziel:</b> H&ouml;ren<br>Zwei T\u00F6ne"},
      {"placeholder in the first column", u"{001}", u"1", u"{001}"},
      {"unknown code", u" {007}", u"1", u" !PARSER-ERROR!"},
      {"only the first placeholder", u"a{001}b{002}c", u"1", u"aQuinten &amp; Quartenb{002}c"},
      {"line cut short after the brace", u"x{1", u"1", u"xQuinten &amp; Quarten"},
      {"brace at the very end", u"x{", u"1", u"x!PARSER-ERROR!"},
      {"no placeholder", u"<p>plain</p>", u"1", u"<p>plain</p>"},
      {"missing section", u" {001}", u"9", u" "},
      {"script in a name", u" {001}", u"2", u" &lt;script&gt;alert(1)&lt;/script&gt; &quot;laut&quot;"},
      {"empty description", u" {002}", u"2", u" "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToUtf8(ParseZeile(c.line, LektionenBrowser::Sektion + c.nr)), ToUtf8(c.expected)) << c.what;
}

TEST_F(LessonPage, SectionFollowsTheTheme) {
  LektionenBrowser::Sektion = u"Akkord ";
  EXPECT_EQ(ParseZeile(u" {001}", LektionenBrowser::Sektion + u"1"), u" Dur");
}

TEST_F(LessonPage, PageBytesFollowTheTemplate) {
  const struct {
    const char* what;
    Text exercise_token;
    Text nr;
    std::string expected;
  } cases[] = {
      {"German page", u"\u00DCbung", u"1",
       Expected("\xDC"
                "bung",
                "Quinten &amp; Quarten", "<b>Ziel:</b> H&ouml;ren<br>Zwei T\xF6ne")},
      {"markup in a name", u"\u00DCbung", u"2",
       Expected("\xDC"
                "bung",
                "&lt;script&gt;alert(1)&lt;/script&gt; &quot;laut&quot;", "")},
      {"Czech: beyond ISO-8859-1 as character references", u"Cvi\u010Den\u00ED", u"3",
       Expected("Cvi&#269;en\xED", "Kvinty &#8211; &#269;ist\xE9 &#119070;", "")},
  };
  for (const auto& c : cases) {
    Use({{u"Exercise", c.exercise_token}, {u"Description", u"Beschreibung"}});
    ASSERT_TRUE(HtmlAusLektion(LektionenBrowser::Sektion + c.nr)) << c.what;
    EXPECT_EQ(Page(), c.expected) << c.what;
  }
  // The declared encoding stays the one the bytes are in, and no byte-order mark precedes it.
  EXPECT_NE(Page().find("charset=iso-8859-1"), std::string::npos);
  EXPECT_NE(Page().compare(0, 3, "\xEF\xBB\xBF"), 0);
}

TEST_F(LessonPage, MissingTemplateKeepsTheOldPageAndSaysSo) {
  home.Write(".local/share/Veltrasson/Kelvo/Lektion.html", "old page");
  DatenPfad = home.Path("empty/");
  std::vector<std::string> said =
      Reported([] { EXPECT_FALSE(HtmlAusLektion(LektionenBrowser::Sektion + u"1")); });
  EXPECT_EQ(Page(), "old page");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("LektionHtml.vorl"), std::string::npos) << said[0];
}

TEST_F(LessonPage, FailedWriteKeepsTheOldPageAndSaysSo) {
  home.Write(".local/share/Veltrasson/Kelvo/Lektion.html", "old page");
  // A file-size limit makes the write fail half-way, as a full disk would (and works for root too).
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = old_limit;
  tiny.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &tiny);
  bool written = false;
  // Every pick and every opening writes its page again: each failing page is said once.
  std::vector<std::string> said = Reported([&written] {
    for (const char16_t* nr : {u"1", u"2", u"1"})
      written = HtmlAusLektion(LektionenBrowser::Sektion + nr) || written;
    for (int opening = 0; opening < 2; ++opening) written = TranslateInfo() || written;
  });
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(written);
  EXPECT_EQ(Page(), "old page");
  ASSERT_EQ(said.size(), 2u);
  EXPECT_NE(said[0].find("Lektion.html"), std::string::npos) << said[0];
  EXPECT_NE(said[1].find("Info.html"), std::string::npos) << said[1];
}

// A page name that stands for a named pipe or, through a link, for a device (a link to /dev/null
// would take the machine's null device away) is left as it is, however often the page is written,
// and each page says so once.
TEST_F(LessonPage, PageThatIsNoFileIsLeftAsItIsAndSaidOnce) {
  const std::string folder = home.UserFolder();
  // The device is the test's own node for the zero device where it may make one (root); elsewhere a
  // link to /dev/zero, which such a user could not replace anyway.
  const std::string node = home.path() + "/zero";
  const std::string device = ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0 ? node : "/dev/zero";
  enum Kind { kFifo, kDeviceLink, kLinkLoop };
  const struct {
    const char* what;
    Kind kind;
    const char* said;
  } cases[] = {
      {"named pipes", kFifo, "it is a named pipe, not a file"},
      {"links to a device", kDeviceLink, "it is a device, not a file"},
      {"loops of links", kLinkLoop, "it is a loop of links, not a file"},
  };
  for (const auto& c : cases) {
    for (const char* page : {"Lektion.html", "Info.html"}) {
      const std::string path = folder + page;
      std::filesystem::remove(path);
      std::filesystem::remove(path + ".b");
      if (c.kind == kFifo) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      } else if (c.kind == kDeviceLink) {
        std::filesystem::create_symlink(device, path);
      } else {
        std::filesystem::create_symlink(std::string(page) + ".b", path);
        std::filesystem::create_symlink(page, path + ".b");
      }
    }
    bool written = false;
    std::vector<std::string> said = Reported([&written] {
      for (const char16_t* nr : {u"1", u"2", u"1"})
        written = HtmlAusLektion(LektionenBrowser::Sektion + nr) || written;
      for (int opening = 0; opening < 2; ++opening) written = TranslateInfo() || written;
    });
    EXPECT_FALSE(written) << c.what;
    ASSERT_EQ(said.size(), 2u) << c.what;
    for (const char* page : {"Lektion.html", "Info.html"}) {
      const std::string path = folder + page;
      const std::string& line = said[std::string(page) == "Info.html"];
      EXPECT_NE(line.find(path), std::string::npos) << c.what << ": " << line;
      EXPECT_NE(line.find(c.said), std::string::npos) << c.what << ": " << line;
      struct stat st;
      if (c.kind == kFifo) {
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << c.what << ": " << page;
      } else if (c.kind == kLinkLoop) {
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << c.what << ": " << page;
        EXPECT_EQ(std::filesystem::read_symlink(path).string(), std::string(page) + ".b") << c.what;
        EXPECT_EQ(std::filesystem::read_symlink(path + ".b").string(), page) << c.what;
      } else {
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << c.what << ": " << page;
        EXPECT_EQ(std::filesystem::read_symlink(path).string(), device) << c.what << ": " << page;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << c.what << ": " << page;
      }
    }
    // Nothing was begun beside them either.
    std::size_t others = 0;
    for (auto& e : std::filesystem::directory_iterator(folder))
      others += e.path().filename().string().find(".tmp-") != std::string::npos;
    EXPECT_EQ(others, 0u) << c.what;
  }
}

TEST_F(LessonPage, InfoPageIsLocalisedUtf8WithCrLfAndUnknownTokensShowTheirNames) {
  Use({{u"Ear training", u"Geh\u00F6rbildung"}, {u"Phrase21", u"\u010Ce\u0161tina & mehr"}});
  ASSERT_TRUE(TranslateInfo());
  std::string page = home.Read(".local/share/Veltrasson/Kelvo/Info.html");
  std::string source = ReplaceAll(ReadWholeFile(KELVO_SOURCE_DIR "/data/info.html"), "\r\n", "\n");
  if (!source.empty() && source.back() != '\n') source += '\n';
  source = ReplaceAll(source, "{{Ear training}}", "Geh\xC3\xB6rbildung");
  source = ReplaceAll(source, "{{Phrase21}}",
                      "\xC4\x8C"
                      "e\xC5\xA1tina & mehr");
  source = ReplaceAll(source, "{{Author}}", "Author");
  source = ReplaceAll(source, "{{Contact}}", "Contact");
  EXPECT_EQ(page, ReplaceAll(source, "\n", "\r\n"));
}

TEST_F(LessonPage, InfoPageIsWrittenOverTheInstalledPageWhateverItsCase) {
  home.Write(".local/share/Veltrasson/Kelvo/info.html", "installed, tokens unresolved");
  ASSERT_TRUE(TranslateInfo());
  std::vector<std::string> pages;
  for (auto& e : std::filesystem::directory_iterator(home.UserFolder()))
    if (ToUtf8(Lower(FromUtf8(e.path().filename().string()))) == "info.html")
      pages.push_back(e.path().filename());
  EXPECT_EQ(pages, std::vector<std::string>{"info.html"});
  EXPECT_NE(home.Read(".local/share/Veltrasson/Kelvo/info.html").find("</html>\r\n"), std::string::npos);
}

}  // namespace
