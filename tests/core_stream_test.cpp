#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>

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
      // Not UTF-8 as a whole: each line in the encoding it is valid in, whatever ends it.
      {"N=\xC3\x9C\r\nN=\xDC\r\n", u"N=\u00DC\r\nN=\u00DC\r\n"},
      {"N=\xDC\nN=\xC4\x8D\rN=\xE8\r", u"N=\u00DC\nN=\u010D\rN=\u00E8\r"},
      {"\xEF\xBB\xBFN=\xC3\x9C\r\nN=\xDC", u"N=\u00DC\r\nN=\u00DC"},  // after a mark as well
      {"N=\xDC\r\n\r\nN=\xC3", u"N=\u00DC\r\n\r\nN=\u00C3"},          // one lead byte: an ISO-8859-1 letter
      {"N=\xDC\r\nN=\xE2\x80\x93", u"N=\u00DC\r\nN=\u2013"},          // a UTF-8 last line without its end
      // The single-byte lines as Windows-1252, as its editors meant them.
      {"N=\x84Terzen\x93 \x96 5\x80\r\nN=\xDC", u"N=\u201ETerzen\u201C \u2013 5\u20AC\r\nN=\u00DC"},
      {"N=P\xF8\xEDklad \x9A\x9E\r\nN=\xDC",
       u"N=P\u00F8\u00EDklad \u0161\u017E\r\nN=\u00DC"},  // Windows-1250
      // UTF-8 only where it reads as what a student writes.
      {"B=Gru\xDF\xA0"
       "an alle\r\nN=\xDC",
       u"B=Gru\u00DF\u00A0an alle\r\nN=\u00DC"},                // no N'Ko letter
      {"N=\xC2\x96\r\nN=\xDC", u"N=\u00C2\u2013\r\nN=\u00DC"},  // no C1 control
      {"N=F\xE2\x99\xAF \xE2\x88\x92 \xE2\x82\xAC\r\nN=\xDC", u"N=F\u266F \u2212 \u20AC\r\nN=\u00DC"},
      // No reading fits: the bytes from 80 up stay as escaped bytes, ASCII as it is.
      {"N=\x81\xE9\r\nN=\xDC", u"N=\xDC81\xDCE9\r\nN=\u00DC"},      // Windows-1252 leaves 81 undefined
      {"N=\xDC\r\nN\0=\0\xDC\0"s, u"N=\u00DC\r\nN\0=\0\xDCDC\0"s},  // a UTF-16 line
      {"N=\xDC\r\nN=\xE9\x01"s, u"N=\u00DC\r\nN=\xDCE9\x01"s},      // a control character
      // Beside lines no reading fits, and no line of a single-byte encoding, UTF-8 is what a save wrote.
      {"N=\xCE\xB1\r\nN=\x81\xE9", u"N=\u03B1\r\nN=\xDC81\xDCE9"},
      {"N=\xCE\xB1\r\nN=\x81\xE9\r\nN=\xDC", u"N=\u00CE\u00B1\r\nN=\xDC81\xDCE9\r\nN=\u00DC"},
      // A UTF-8 line cut inside a letter keeps the cut letter's bytes: at its end, and at the start of
      // the line an editor broke it into.
      {"N=\xDC\r\nN=Terz \xE2\x80", u"N=\u00DC\r\nN=Terz \xDCE2\xDC80"},
      {"N=\xC3\x9C"
       "ber \xE2\x80\r\n\x93 Sexte \xC3\xA4",
       u"N=\u00DCber \xDCE2\xDC80\r\n\xDC93 Sexte \u00E4"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Stream::DecodeText(bytes), text) << bytes;
}

// The same bytes at every run.
std::string RandomBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<char>(state >> 24);
  }
  return bytes;
}

TEST(Streams, BinaryDataIsToldFromTextWithAStrayControlCharacter) {
  struct Case {
    const char* what;
    std::string bytes;
    bool binary;
  } cases[] = {
      {"ini text with tabs, form feed and an end-of-file mark", "[A]\r\n\tb=1\f\r\nc=2\x1A", false},
      {"one NUL typed into a value", "[A]\r\na=\0x\r\nb=2\r\n"s, false},
      {"Windows-1252 quotes read as ISO-8859-1", "[A]\r\nName=\x84Terzen\x93\r\n", false},
      {"seven NULs in a tiny file", std::string(7, '\0'), false},
      {"a block of zeros", std::string(4096, '\0'), true},
      {"UTF-16 LE without its mark", "[\0A\0]\0\r\0\n\0b\0=\0\x31\0\r\0\n\0"s, true},
      {"Windows-1252 bytes it leaves undefined, and a NUL", "[A]\r\nName=\x81\x8D\x8F\x90\x9D\0\r\n"s, false},
      {"one UTF-16 line among ISO-8859-1 ones", "[A]\r\nN=\xDC\r\nN\0=\0\xDC\0\r\nM=\xC4\r\n"s, false},
      {"random bytes", RandomBytes(4096), true},
      {"a sixteenth and more of escape characters",
       "\x1B[0m\x1B[1m\x1B[0m\x1B[1m\x1B[0m\x1B[1m\x1B[0m\x1B[1m"
       "0123456789012345678901234567890123456789012345678901234567890123456789",
       true},
  };
  for (const auto& c : cases) EXPECT_EQ(Stream::LooksBinary(Stream::DecodeText(c.bytes)), c.binary) << c.what;
}

TEST(Streams, SaveWritesLatin1WithoutMarkAndReadsBack) {
  TempFolder dir;
  Text file = dir.Path("a.ini");
  ASSERT_TRUE(Stream::SaveText(file, u"[A]\r\nk=Grüße\r\n"));
  EXPECT_EQ(dir.Read("a.ini"),
            "[A]\r\nk=Gr\xFC\xDF"
            "e\r\n");
  EXPECT_EQ(Stream::LoadText(file), u"[A]\r\nk=Grüße\r\n");
  // Bytes no reading fits go back as they came, and leave the file ISO-8859-1.
  ASSERT_TRUE(Stream::SaveText(file, u"[A]\r\nk=Grüße\r\nN=\xDC81\xDCE9\r\n"));
  EXPECT_EQ(dir.Read("a.ini"),
            "[A]\r\nk=Gr\xFC\xDF"
            "e\r\nN=\x81\xE9\r\n");
  // Characters beyond ISO-8859-1 would be lost: such a text is kept whole as UTF-8.
  ASSERT_TRUE(Stream::SaveText(file, u"Name=Řada ü"));
  EXPECT_EQ(Stream::LoadText(file), u"Name=Řada ü");
}

// What the student typed is what the file reads back, whatever encoding it is saved in.
TEST(Streams, TypedTextReadsBackUnchanged) {
  const struct {
    const char* what;
    const char16_t* text;
  } cases[] = {
      {"ISO-8859-1 bytes that form UTF-8", u"[Intervall 1]\r\nName=Spa\u00DF\u00BB\r\n"},
      {"one line of them beside one that is no UTF-8", u"Name=Spa\u00DF\u00BB\r\nName=\u00DC"},
      {"a UTF-8 pair spelled in ISO-8859-1", u"Name=\u00C3\u00A9"},
      {"umlauts", u"Name=Gr\u00FC\u00DFe"},
      {"beyond ISO-8859-1", u"Name=\u010Cesky \u00FC"},
      {"ASCII", u"Name=plain"},
      {"an N'Ko letter's bytes in ISO-8859-1", u"Name=Gru\u00DF\u00A0an alle\r\nName=\u00DC"},
      {"Windows-1252 signs", u"Name=\u201ETerzen\u201C \u2013 \u0161\u017E"},
      {"bytes no reading fits, as read", u"Name=\xDC81\xDCE9\r\nName=\u00DC"},
      {"bytes no reading fits beside a name beyond ISO-8859-1", u"Name=\xDC81\xDCE9\r\nName=\u0158ada"},
      {"letters beyond the Latin scripts beside bytes no reading fits",
       u"Name=\u03B1\u03B2 \U0001F4DD\r\nName=\xDC81\xDCE9\x01"},
      {"a letter beyond U+FFFF whose second half looks like an escaped byte", u"Name=\U0001F4DD \u0158ada"},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    ASSERT_TRUE(Stream::SaveText(dir.Path("a.ini"), c.text)) << c.what;
    EXPECT_EQ(Stream::LoadText(dir.Path("a.ini")), c.text) << c.what;
  }
}

// A byte no reading fitted, on a line changed around it, would read as a Windows-1252 letter there,
// and the UTF-8 lines beside it as Windows-1252 too: the byte gives way, the letters stay.
TEST(Streams, AnEscapedByteOnALineItNoLongerMakesGoesOutAsReplacementCharacter) {
  TempFolder dir;
  ASSERT_TRUE(Stream::SaveText(
      dir.Path("a.ini"), u"Name=\uFEFF\u03B1\r\nB=\xDCDF dich\r\nC=\xDC81\xDCE9\x01\r\nD=\xDCC3\xDCA4\r\n"));
  EXPECT_EQ(
      dir.Read("a.ini"),
      "Name=\xEF\xBB\xBF\xCE\xB1\r\nB=\xEF\xBF\xBD dich\r\nC=\x81\xE9\x01\r\nD=\xEF\xBF\xBD\xEF\xBF\xBD\r\n");
  EXPECT_EQ(Stream::LoadText(dir.Path("a.ini")),
            u"Name=\uFEFF\u03B1\r\nB=\uFFFD dich\r\nC=\xDC81\xDCE9\x01\r\nD=\uFFFD\uFFFD\r\n");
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
  // A file-size limit makes the write fail half-way, as a full disk would.
  std::string error;
  bool saved = false;
  WithFileSizeLimit(
      4, [&] { saved = Stream::SaveText(dir.Path("s.ini"), u"new contents that do not fit", &error); });
  EXPECT_FALSE(saved);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.Read("s.ini"), "old contents");
  // No half-written temporary file is left beside it.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Plain files only: links are not counted.
std::size_t FilesIn(const std::string& folder) {
  std::size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(folder)) n += is_regular_file(e.symlink_status());
  return n;
}

TEST(Streams, FailedFsyncClosesTheFileAndKeepsTheOldOne) {
  TempFolder dir;
  dir.Write("s.ini", "old contents");
  Stream::FsyncCall = [](int) {
    errno = EIO;
    return -1;
  };
  std::size_t before = OpenDescriptors();
  std::string error;
  bool saved = Stream::SaveText(dir.Path("s.ini"), u"new contents", &error);
  std::size_t after = OpenDescriptors();
  Stream::FsyncCall = ::fsync;
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find(std::strerror(EIO)), std::string::npos) << error;
  EXPECT_EQ(after, before);
  EXPECT_EQ(dir.Read("s.ini"), "old contents");
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(Streams, SavesGoThroughSymbolicLinks) {
  struct Case {
    const char* what;
    std::string link_target;  // as stored in the link
    std::string file;         // where the content must land, relative to the folder
  } cases[] = {
      {"absolute link", "", "dotfiles/kelvo.ini"},
      {"relative link", "../dotfiles/kelvo.ini", "dotfiles/kelvo.ini"},
      {"link to a link", "second-link", "dotfiles/kelvo.ini"},
      {"dangling link creates its target", "../dotfiles/new.ini", "dotfiles/new.ini"},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    dir.Write("dotfiles/kelvo.ini", "old");
    dir.Write("user/other.txt", "");
    std::filesystem::create_symlink(dir.path() + "/dotfiles/kelvo.ini", dir.path() + "/user/second-link");
    std::string target = c.link_target.empty() ? dir.path() + "/" + c.file : c.link_target;
    std::filesystem::create_symlink(target, dir.path() + "/user/Kelvo.Ini");

    ASSERT_TRUE(Stream::SaveText(dir.Path("user/Kelvo.Ini"), u"new")) << c.what;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "/user/Kelvo.Ini")) << c.what;
    EXPECT_EQ(std::filesystem::read_symlink(dir.path() + "/user/Kelvo.Ini").string(), target) << c.what;
    EXPECT_EQ(dir.Read(c.file), "new") << c.what;
    EXPECT_EQ(dir.Read("user/Kelvo.Ini"), "new") << c.what;
    // The temporary file was renamed beside the target; nothing is left in either folder.
    EXPECT_EQ(FilesIn(dir.path() + "/user"), 1u) << c.what;
    EXPECT_EQ(FilesIn(dir.path() + "/dotfiles"), c.file == "dotfiles/new.ini" ? 2u : 1u) << c.what;
  }
}

// Only a regular file is replaced, or created where nothing is: a named pipe, a device (also through
// a link) or a folder stays as it is, whichever writer meets it, and reading a pipe nobody writes to
// returns at once.
TEST(Streams, WhatIsNoFileIsNeverReplaced) {
  TempFolder dir;
  // The test's own node for the zero device where it may make one (root); elsewhere /dev/zero, which
  // such a user could not replace anyway.
  const std::string node = dir.path() + "/zero";
  const std::string device = ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0 ? node : "/dev/zero";
  ASSERT_EQ(::mkfifo((dir.path() + "/pipe").c_str(), 0644), 0);
  std::filesystem::create_directories(dir.path() + "/folder");
  std::filesystem::create_symlink(device, dir.path() + "/device-link");
  std::filesystem::create_symlink("pipe", dir.path() + "/pipe-link");
  std::filesystem::create_symlink("loop.b", dir.path() + "/loop");
  std::filesystem::create_symlink("loop", dir.path() + "/loop.b");
  dir.Write("source", "page");
  const struct {
    const char* what;
    const char* name;
    const char* said;
  } cases[] = {
      {"a named pipe", "pipe", "named pipe"},          {"a link to a named pipe", "pipe-link", "named pipe"},
      {"a link to a device", "device-link", "device"}, {"a folder", "folder", "folder"},
      {"a loop of links", "loop", "loop of links"},
  };
  const std::size_t files = FilesIn(dir.path());
  // What stands at a name: its kind and, for a link, where it points.
  auto at = [](const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return std::string("nothing");
    if (!S_ISLNK(st.st_mode)) return std::to_string(st.st_mode & S_IFMT);
    return "-> " + std::filesystem::read_symlink(path).string();
  };
  for (const auto& c : cases) {
    const std::string path = dir.path() + "/" + c.name;
    const std::string before = at(path);
    std::string error;
    EXPECT_FALSE(Stream::SaveText(dir.Path(c.name), u"page", &error)) << c.what;
    EXPECT_NE(error.find(std::string("it is a ") + c.said + ", not a file"), std::string::npos)
        << c.what << ": " << error;
    EXPECT_FALSE(Stream::SaveBytes(dir.Path(c.name), "page")) << c.what;
    EXPECT_FALSE(Stream::Copy(dir.Path("source"), dir.Path(c.name))) << c.what;
    std::string bytes;
    EXPECT_EQ(Stream::TryReadBytes(dir.Path(c.name), bytes), Stream::Loaded::Unreadable) << c.what;
    EXPECT_EQ(at(path), before) << c.what;
  }
  EXPECT_EQ(at(dir.path() + "/device-link"), "-> " + device);
  EXPECT_EQ(at(dir.path() + "/loop.b"), "-> loop");
  EXPECT_EQ(FilesIn(dir.path()), files) << "nothing begun beside them";
}

TEST(Streams, ReadOnlyFileIsNotReplaced) {
  TempFolder dir;
  dir.Write("s.ini", "old contents");
  ::chmod((dir.path() + "/s.ini").c_str(), 0444);
  std::string error;
  EXPECT_FALSE(Stream::SaveText(dir.Path("s.ini"), u"new", &error));
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_FALSE(Stream::Copy(dir.Path("s.ini"), dir.Path("s.ini")));
  EXPECT_EQ(dir.Read("s.ini"), "old contents");
  EXPECT_EQ(FilesIn(dir.path()), 1u);
  // Only the write permission counts: a writable file in the same folder is replaced as ever.
  dir.Write("t.ini", "old");
  ::chmod((dir.path() + "/t.ini").c_str(), 0644);
  EXPECT_TRUE(Stream::SaveText(dir.Path("t.ini"), u"new"));
  EXPECT_EQ(dir.Read("t.ini"), "new");
}

// Whatever writes the file (the ini layer, the lesson-set copy, a page, a sample copy): a file that
// exists but could not be read is never replaced, and what it held stays whole.
TEST(Streams, FileThatCouldNotBeReadIsNotReplacedByAnyWriter) {
  const struct {
    const char* what;
    std::function<bool(const Text&, std::string&)> write;
  } writers[] = {
      {"SaveText",
       [](const Text& path, std::string& error) { return Stream::SaveText(path, u"new", &error); }},
      {"SaveBytes",
       [](const Text& path, std::string& error) { return Stream::SaveBytes(path, "new", &error); }},
      {"Copy",  // gives no reason
       [](const Text& path, std::string& error) {
         const bool copied = Stream::Copy(
             FromUtf8((std::filesystem::path(ToUtf8(path)).parent_path() / "src").string()), path);
         if (!copied) error = "cannot be read";
         return copied;
       }},
  };
  for (const auto& w : writers) {
    TempFolder dir;
    dir.Write("src", "new");
    dir.Write("a.ini", "student's own");
    std::string error;
    // A read that failed half-way earlier in the run.
    Stream::ReadCall = [](int, void*, std::size_t) -> ssize_t {
      errno = EIO;
      return -1;
    };
    Text text;
    EXPECT_EQ(Stream::TryLoadText(dir.Path("a.ini"), text), Stream::Loaded::Unreadable);
    Stream::ReadCall = ::read;
    EXPECT_FALSE(w.write(dir.Path("a.ini"), error)) << w.what;
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << w.what << ": " << error;
    EXPECT_EQ(dir.Read("a.ini"), "student's own") << w.what;
    // Read whole at last, it may be replaced.
    EXPECT_EQ(Stream::TryLoadText(dir.Path("a.ini"), text), Stream::Loaded::Yes);
    EXPECT_TRUE(w.write(dir.Path("a.ini"), error)) << w.what << ": " << error;
    EXPECT_EQ(dir.Read("a.ini"), "new") << w.what;

    // No read permission for the student, never read in this run.
    dir.Write("b.ini", "student's own");
    ::chmod((dir.path() + "/b.ini").c_str(), 0200);
    const std::string said = RunAsStudent(dir.path(), [&] {
      std::string why;
      if (w.write(dir.Path("b.ini"), why) || why.find("cannot be read") == std::string::npos)
        std::fprintf(stderr, "replaced: %s\n", why.c_str());
    });
    EXPECT_EQ(said, "") << w.what;
    ::chmod((dir.path() + "/b.ini").c_str(), 0644);
    EXPECT_EQ(dir.Read("b.ini"), "student's own") << w.what;
  }
}

TEST(Streams, StaleTemporaryFilesOfKilledSavesAreRemoved) {
  TempFolder dir;
  auto age = [&](const std::string& name, int seconds) {
    dir.Write(name, "half a save");
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - seconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    utimensat(AT_FDCWD, (dir.path() + "/" + name).c_str(), times, 0);
  };
  struct Case {
    const char* what;
    std::string name;
    int age_seconds;
    bool removed;
  } cases[] = {
      {"stale save of the settings", "Kelvo.Ini.tmp-a1B2c3", 120, true},
      {"stale save in a folder of the user folder", "tempSounds/temp.ogg.tmp-Zz9999", 3600, true},
      {"save under way in another instance", "Lektionen.ini.tmp-x0x0x0", 5, false},
      {"not one of ours: too short", "notes.tmp-abc", 3600, false},
      {"not one of ours: other characters", "notes.tmp-ab_c.d", 3600, false},
      {"the file a save was for", "Kelvo.Ini", 3600, false},
      {"two folders down", "a/b/x.tmp-abcdef", 3600, false},
  };
  for (const auto& c : cases) age(c.name, c.age_seconds);
  EXPECT_EQ(Stream::RemoveStaleTemporaryFiles(dir.Path(), 60), 2);
  for (const auto& c : cases) EXPECT_EQ(dir.Exists(c.name), !c.removed) << c.what;
}

TEST(Streams, ReadErrorsAreToldApartFromMissingFiles) {
  TempFolder dir;
  dir.Write("a.ini", "[A]\r\nk=1\r\n");
  std::filesystem::create_directories(dir.path() + "/folder.ini");
  std::filesystem::create_symlink(dir.path() + "/nowhere", dir.path() + "/dangling.ini");
  struct Case {
    const char* what;
    std::string name;
    Stream::Loaded want;
    bool read_fails;
  } cases[] = {
      {"a file", "a.ini", Stream::Loaded::Yes, false},
      {"spelled otherwise", "A.INI", Stream::Loaded::Yes, false},
      {"absent", "b.ini", Stream::Loaded::Missing, false},
      {"in an absent folder", "none/b.ini", Stream::Loaded::Missing, false},
      {"a dangling link", "dangling.ini", Stream::Loaded::Missing, false},
      {"a folder", "folder.ini", Stream::Loaded::Unreadable, false},
      {"an I/O error while reading", "a.ini", Stream::Loaded::Unreadable, true},
  };
  for (const auto& c : cases) {
    if (c.read_fails)
      Stream::ReadCall = [](int, void*, std::size_t) -> ssize_t {
        errno = EIO;
        return -1;
      };
    Text text = u"stale";
    std::string error;
    Stream::Loaded got = Stream::TryLoadText(dir.Path(c.name), text, &error);
    Stream::ReadCall = ::read;
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_EQ(text.empty(), c.want != Stream::Loaded::Yes) << c.what;
    EXPECT_EQ(error.empty(), c.want != Stream::Loaded::Unreadable) << c.what << ": " << error;
    EXPECT_EQ(Stream::Exists(dir.Path(c.name)), c.want != Stream::Loaded::Missing || c.name == "dangling.ini")
        << c.what;
  }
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
