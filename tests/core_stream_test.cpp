#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include <fstream>
#include <sstream>

#include "core/stream.h"
#include "platform/incbin.h"
#include "test_home.h"

namespace {

using namespace std::string_literals;

class ArchiveStreams : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    zip_bytes_ = new std::string(ReadWholeFile(KELVO_FIXTURE_ZIP));
    RegisterIncbin("FIXTURE.ZIP", reinterpret_cast<const unsigned char*>(zip_bytes_->data()),
                   zip_bytes_->size());
  }
  static std::string* zip_bytes_;
};
std::string* ArchiveStreams::zip_bytes_ = nullptr;

TEST_F(ArchiveStreams, EntryNamesIgnoreAsciiCase) {
  const Text prefixes[] = {u"ZIP::Incbin::FIXTURE.ZIP//", u"zip::INCBIN::FIXTURE.ZIP//",
                           FromUtf8(std::string("ZIP::") + KELVO_FIXTURE_ZIP + "//")};
  for (const Text& prefix : prefixes) {
    std::string bytes;
    EXPECT_TRUE(Stream::ReadBytes(prefix + u"toolbar2.png", bytes)) << ToUtf8(prefix);
    EXPECT_EQ(bytes, "not really a picture\n");
    EXPECT_TRUE(Stream::CanOpen(prefix + u"TOOLBAR2.PNG"));
    EXPECT_TRUE(Stream::CanOpen(prefix + u"czech.ini"));
    EXPECT_TRUE(Stream::CanOpen(prefix + u"orgel 0.OGG"));
    EXPECT_FALSE(Stream::CanOpen(prefix + u"Orgel0.ogg"));
    EXPECT_FALSE(Stream::CanOpen(prefix + u"Toolbar2.png.bak"));
  }
  // The block name itself is exact, like a symbol.
  EXPECT_FALSE(Stream::CanOpen(u"ZIP::Incbin::fixture.zip//Toolbar2.png"));
  EXPECT_FALSE(Stream::CanOpen(u"ZIP::Incbin::FIXTURE.ZIP"));
  EXPECT_FALSE(Stream::CanOpen(u"NOPE::whatever"));
}

TEST_F(ArchiveStreams, LanguageFileFromArchiveDecodesUtf8WithMark) {
  Text t = Stream::LoadText(u"ZIP::Incbin::FIXTURE.ZIP//CZECH.INI");
  EXPECT_EQ(t.substr(0, 20), u"[LanguageDefinition]");
  EXPECT_NE(t.find(u"Další"), Text::npos);
}

TEST(Streams, DecodesByByteOrderMarkThenValidity) {
  const std::pair<std::string, Text> cases[] = {
      {"\xEF\xBB\xBFh\xC3\xB6r", u"hör"},  // UTF-8 with mark
      {"h\xC3\xB6r", u"hör"},              // valid UTF-8 without mark
      {"h\xF6r", u"hör"},                  // not UTF-8: ISO-8859-1
      {"\xFE\xFF\x00h\x00\xF6"s, u"hö"},   // UTF-16 BE
      {"\xFF\xFEh\x00\xF6\x00"s, u"hö"},   // UTF-16 LE
      {"\xFF\xFEh\x00\xF6"s, u"h"},        // UTF-16 with an odd byte left over
      {"", u""},
      {"a\0b"s, Text(u"a\0b", 3)},    // NUL bytes are kept as characters
      {"\xC0\xAF", u"\u00C0\u00AF"},  // overlong UTF-8 is not UTF-8
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Stream::DecodeText(bytes), text);
}

TEST(Streams, SaveWritesLatin1WithoutMarkAndReadsBack) {
  TempFolder dir;
  Text file = dir.Path("a.ini");
  ASSERT_TRUE(Stream::SaveText(file, u"[A]\r\nk=Grüße\r\n"));
  EXPECT_EQ(dir.Read("a.ini"),
            "[A]\r\nk=Gr\xFC\xDF"
            "e\r\n");
  EXPECT_EQ(Stream::LoadText(file), u"[A]\r\nk=Grüße\r\n");
  // Characters beyond ISO-8859-1 would be lost: such a text is kept whole as UTF-8.
  ASSERT_TRUE(Stream::SaveText(file, u"Name=Řada ü"));
  EXPECT_EQ(Stream::LoadText(file), u"Name=Řada ü");
}

TEST(Streams, SaveIntoMissingFolderFailsAndNamesTheReason) {
  TempFolder dir;
  std::string error;
  EXPECT_FALSE(Stream::SaveText(dir.Path("missing/x.ini"), u"x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(dir.Exists("missing"));
}

TEST(Streams, FailedSaveKeepsTheOldFileWhole) {
  TempFolder dir;
  dir.Write("s.ini", "old contents");
  // A file-size limit makes the write fail half-way, as a full disk would (and works for root too).
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = old_limit;
  tiny.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &tiny);
  std::string error;
  bool saved = Stream::SaveText(dir.Path("s.ini"), u"new contents that do not fit", &error);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(saved);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.Read("s.ini"), "old contents");
  // No half-written temporary file is left beside it.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(Streams, UserFileNamesIgnoreCaseWhenTheExactNameIsMissing) {
  TempFolder dir;
  dir.Write("Kelvo.Ini", "x");
  EXPECT_TRUE(Stream::CanOpen(dir.Path("kelvo.ini")));
  EXPECT_TRUE(Stream::CanOpen(dir.Path("Kelvo.Ini")));
  // Writing through another spelling replaces the existing file instead of adding a twin.
  ASSERT_TRUE(Stream::SaveText(dir.Path("KELVO.INI"), u"y"));
  EXPECT_EQ(dir.Read("Kelvo.Ini"), "y");
  EXPECT_FALSE(Stream::CanOpen(dir.Path("kelvo.in")));
  // A folder is not a file.
  EXPECT_FALSE(Stream::CanOpen(FromUtf8(dir.path())));
}

TEST(Streams, CopyAndCreateFolder) {
  TempFolder dir;
  Text deep = dir.Path("a/b/c");
  EXPECT_TRUE(Stream::CreateFolder(deep));
  EXPECT_TRUE(Stream::CreateFolder(deep));  // already there
  dir.Write("src.txt", "payload");
  EXPECT_TRUE(Stream::Copy(dir.Path("src.txt"), dir.Path("a/b/c/dst.txt")));
  EXPECT_EQ(dir.Read("a/b/c/dst.txt"), "payload");
  EXPECT_FALSE(Stream::Copy(dir.Path("absent.txt"), dir.Path("a/x.txt")));
  EXPECT_FALSE(dir.Exists("a/x.txt"));
}

TEST(Streams, LineReaderEndsAtLfAndDropsCr) {
  TempFolder dir;
  dir.Write("list.txt", "\xEF\xBB\xBFone\r\ntw\ro\n\nlast");
  Stream::LineReader r;
  ASSERT_TRUE(r.Open(u"utf8::" + dir.Path("list.txt")));
  std::vector<Text> lines;
  while (!r.AtEnd()) lines.push_back(r.ReadLine());
  EXPECT_EQ(lines, (std::vector<Text>{u"one", u"two", u"", u"last"}));
  EXPECT_FALSE(r.Open(dir.Path("absent")));
}

}  // namespace
