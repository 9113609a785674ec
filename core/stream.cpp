/*
 * Reads a name by its "protocol::" prefix. A plain path comes from disk, "incbin::" from a block
 * packed into the program, and "zip::" from an entry of the archive named before "//". "utf8::"
 * reads the same source but decodes its bytes as UTF-8 only. Files on disk are opened without
 * blocking and read only when regular; a failed read is kept in UnreadFiles under the
 * link-resolved path, and a later full read clears it. The encoders write each escaped-byte unit
 * back as that unit minus 0xDC00, e.g. U+DCE9 as the byte E9.
 */
#include "core/stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/problem_texts.h"
#include "core/stream_files.h"

#include "platform/incbin.h"
#include "platform/zip_archive.h"

namespace Stream {
namespace files {

// The prefix up to the first "::" is matched without case: "ZIP::Incbin::DATEN.ZIP//a" gives Zip
// with rest "Incbin::DATEN.ZIP//a", and a name without "::" is a File of the whole name.
Parsed Parse(const Text& name) {
  int sep = Find(name, u"::");
  if (sep < 0) return {Kind::File, name};
  Text protocol = Lower(Left(name, sep));
  Text rest = name.substr(static_cast<std::size_t>(sep) + 2);
  if (protocol == u"incbin") return {Kind::Incbin, rest};
  if (protocol == u"zip") return {Kind::Zip, rest};
  if (protocol == u"utf8") return {Kind::Utf8, rest};
  return {Kind::Unknown, rest};
}

std::string FollowLinks(std::string path) {
  // Follows at most 40 hops; a relative target is joined to the folder of the link that names it,
  // so "/d/a" pointing to "b" gives "/d/b".
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    // A failed readlink keeps the path reached so far.
    if (n <= 0) return path;
    target.resize(static_cast<std::size_t>(n));
    if (target[0] != '/') {
      auto slash = path.rfind('/');
      if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
    }
    path = target;
  }
  return path;  // a loop of links: stat() on it fails with ELOOP, and the save refuses it
}

FileStamp StampOf(const struct stat& st) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
  stamp.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

// Used in place of strerror's text for ELOOP.
const char* const kLinkLoop = "it is a loop of links, not a file";

// Maps a path, after FollowLinks, to the reason its last read failed; ReadFile sets the entry on
// failure and erases it after a full read.
std::map<std::string, std::string>& UnreadFiles() {
  static std::map<std::string, std::string> files;
  return files;
}

}  // namespace files

namespace {

using namespace files;

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A FIFO or device named like a user file must not block the start: O_NONBLOCK, then only regular
// files are read.
Loaded ReadFile(const std::string& path, std::string& out, std::string* error, FileStamp* stamp = nullptr) {
  // Records the reason both for the caller and in UnreadFiles; a missing file never comes here.
  auto unreadable = [&](const std::string& why) {
    if (error) *error = why;
    UnreadFiles()[FollowLinks(path)] = why;
    return Loaded::Unreadable;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // A missing file, or a path through something that is not a folder, is Missing, not
    // unreadable, and leaves no entry.
    if (errno == ENOENT || errno == ENOTDIR) return Loaded::Missing;
    return unreadable(errno == ELOOP ? kLinkLoop : std::strerror(errno));
  }
  struct stat st {};
  // Anything that is not a regular file is refused; a folder gets its own reason.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    return unreadable(folder ? "it is a folder" : "it is not a file");
  }
  // Taken before the read: a writer that changes the file while it is read changes it after this.
  if (stamp) *stamp = StampOf(st);
  out.clear();
  // st_size is only a hint: the loop reads to the end of the file whatever the size.
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ReadCall(fd, buf, sizeof buf);
    // An interrupted read is retried; any other error drops what was read so far.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::string why = std::strerror(errno);
      ::close(fd);
      out.clear();
      return unreadable(why);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // A full read removes an older failure recorded for the same file.
  UnreadFiles().erase(FollowLinks(path));
  return Loaded::Yes;
}

// Archives packed into the program are opened once and kept; they never change while it runs.
const ZipArchive* ProgramArchive(const Text& archive_name) {
  // Keyed by the whole archive name, e.g. "Incbin::DATEN.ZIP".
  static std::map<Text, std::unique_ptr<ZipArchive>> archives;
  auto it = archives.find(archive_name);
  if (it != archives.end()) return it->second.get();
  Parsed inner = Parse(archive_name);
  IncbinBlock block = FindIncbin(ToUtf8(inner.rest));
  if (!block.data) return nullptr;  // not registered yet: do not cache the miss
  auto zip = ZipArchive::Open(block.data, block.size);
  const ZipArchive* result = zip.get();
  archives.emplace(archive_name, std::move(zip));
  return result;
}

// Resolves "archive//entry" and hands the open archive and the entry name to use.
template <typename Use>
bool WithZipEntry(const Text& rest, Use use) {
  // Splits at the first "//": "Incbin::DATEN.ZIP//lists.ini" gives the archive "Incbin::DATEN.ZIP"
  // and the entry "lists.ini"; a name without "//" fails.
  int sep = Find(rest, u"//");
  if (sep < 0) return false;
  Text archive_name = Left(rest, sep);
  std::string entry = ToUtf8(rest.substr(static_cast<std::size_t>(sep) + 2));
  if (Parse(archive_name).kind == Kind::Incbin) {
    const ZipArchive* zip = ProgramArchive(archive_name);
    return zip && use(*zip, entry);
  }
  // Any other archive is read whole through ReadBytes on every call and opened from a copy;
  // nothing here caches it.
  std::string bytes;
  if (!ReadBytes(archive_name, bytes)) return false;
  auto zip = ZipArchive::OpenCopy(std::move(bytes));
  return zip && use(*zip, entry);
}

bool ReadZipEntry(const Text& rest, std::string& out) {
  return WithZipEntry(rest,
                      [&](const ZipArchive& zip, const std::string& entry) { return zip.Read(entry, out); });
}

bool ZipEntryExists(const Text& rest) {
  return WithZipEntry(rest,
                      [](const ZipArchive& zip, const std::string& entry) { return zip.Contains(entry); });
}

}  // namespace

std::string ResolvePath(const Text& path) {
  std::string exact = ToUtf8(path);
  struct stat st;
  // Uses lstat, so an exact name that is a dangling link or a folder is kept as it stands.
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  auto slash = exact.rfind('/');
  // Only the last component is searched without ASCII case: "/Lists.INI" looks in "/", and a name
  // without "/" looks in ".".
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : exact.substr(0, slash));
  std::string base = slash == std::string::npos ? exact : exact.substr(slash + 1);
  if (base.empty()) return exact;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return exact;
  std::string found;
  Text wanted = FromUtf8(base);
  // When several names differ only in case, the first one readdir gives wins; with no match the
  // name comes back unchanged.
  while (dirent* e = ::readdir(d)) {
    if (EqualsIgnoringAsciiCase(FromUtf8(e->d_name), wanted)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  if (found.empty()) return exact;
  return slash == std::string::npos ? found : exact.substr(0, slash + 1) + found;
}

bool ReadBytes(const Text& name, std::string& bytes) {
  Parsed p = Parse(name);
  switch (p.kind) {
    case Kind::File:
      // Any failure, missing or unreadable, gives false here; TryReadBytes tells the two apart.
      return ReadFile(ResolvePath(p.rest), bytes, nullptr) == Loaded::Yes;
    case Kind::Utf8:
      // The "utf8::" prefix only changes decoding, so the bytes are those of the name after it.
      return ReadBytes(p.rest, bytes);
    case Kind::Zip:
      return ReadZipEntry(p.rest, bytes);
    case Kind::Incbin: {
      IncbinBlock block = FindIncbin(ToUtf8(p.rest));
      if (!block.data) return false;
      // The packed block is copied, not referenced.
      bytes.assign(reinterpret_cast<const char*>(block.data), block.size);
      return true;
    }
    case Kind::Unknown:
      return false;
  }
  return false;
}

bool CanOpen(const Text& name) {
  Parsed p = Parse(name);
  switch (p.kind) {
    case Kind::File: {
      std::string path = ResolvePath(p.rest);
      // The resolved path is checked with stat, which follows links, so a link to a readable
      // regular file counts.
      return IsRegularFile(path) && ::access(path.c_str(), R_OK) == 0;
    }
    case Kind::Utf8:
      return CanOpen(p.rest);
    case Kind::Zip:
      return ZipEntryExists(p.rest);
    case Kind::Incbin:
      return FindIncbin(ToUtf8(p.rest)).data != nullptr;
    case Kind::Unknown:
      return false;
  }
  return false;
}

bool Exists(const Text& name) {
  Parsed p = Parse(name);
  // For files, lstat alone decides, so folders and dangling links exist too; other kinds exist
  // when they can be opened.
  if (p.kind != Kind::File) return CanOpen(name);
  struct stat st;
  return ::lstat(ResolvePath(p.rest).c_str(), &st) == 0;
}

Text OpenedName(const Text& name) {
  Parsed p = Parse(name);
  // For a file, returns the spelling the case-insensitive search found; other names come back
  // unchanged.
  return p.kind == Kind::File ? FromUtf8(ResolvePath(p.rest)) : name;
}

namespace {
Text DecodeUtf8Text(std::string_view bytes) {
  // A leading UTF-8 byte-order mark is dropped before decoding.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return FromUtf8(bytes);
}
}  // namespace

Text LoadText(const Text& name) {
  std::string bytes;
  // A failed read and an empty file both give empty text.
  if (!ReadBytes(name, bytes)) return Text();
  return Parse(name).kind == Kind::Utf8 ? DecodeUtf8Text(bytes) : DecodeText(bytes);
}

Loaded TryLoadText(const Text& name, Text& text, std::string* error, std::string* raw, FileStamp* stamp) {
  text.clear();
  Parsed p = Parse(name);
  std::string own;
  // With raw, the caller also gets the undecoded bytes; otherwise a local string holds them.
  std::string& bytes = raw ? *raw : own;
  bytes.clear();
  // Reset first, so a failed load or a non-file source leaves the default stamp.
  if (stamp) *stamp = FileStamp();
  if (p.kind == Kind::File) {
    Loaded loaded = ReadFile(ResolvePath(p.rest), bytes, error, stamp);
    if (loaded != Loaded::Yes) return loaded;
  } else if (!ReadBytes(name, bytes)) {
    // Sources other than files report Missing for any failure and never give Unreadable.
    return Loaded::Missing;
  }
  text = p.kind == Kind::Utf8 ? DecodeUtf8Text(bytes) : DecodeText(bytes);
  return Loaded::Yes;
}

Loaded TryReadBytes(const Text& name, std::string& bytes, std::string* error) {
  bytes.clear();
  Parsed p = Parse(name);
  if (p.kind == Kind::File) return ReadFile(ResolvePath(p.rest), bytes, error);
  return ReadBytes(name, bytes) ? Loaded::Yes : Loaded::Missing;
}

// Each (path, reason) pair is reported once per run; the same path failing for a new reason is
// reported again.
void ReportUnreadable(const Text& path, const std::string& why) {
  static std::set<std::pair<Text, std::string>> said;
  if (said.insert({path, why}).second) ReportProblem(problem_text::kCannotRead, {ToUtf8(path), why});
}

std::string EncodeUtf8(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // After a high surrogate the unit is the second half of a letter beyond U+FFFF, not a byte.
    if (!IsEscapedByte(text[i]) || (i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF)) continue;
    // Text between escaped units goes through ToUtf8, and each escaped unit becomes its byte: "a"
    // then U+DCE9 gives 61 E9.
    bytes += ToUtf8(text.substr(run, i - run));
    bytes.push_back(static_cast<char>(text[i] - 0xDC00));
    run = i + 1;
  }
  return bytes + ToUtf8(text.substr(run));
}

bool EncodeLatin1(std::u16string_view text, std::string& bytes) {
  bytes.clear();
  bytes.reserve(text.size());
  for (char16_t c : text) {
    // Fails on the first unit above 0xFF that is not an escaped byte, e.g. "€"; escaped units
    // become their bytes.
    if (c > 0xFF && !IsEscapedByte(c)) return false;
    bytes.push_back(static_cast<char>(c > 0xFF ? c - 0xDC00 : c));
  }
  return true;
}

std::string EncodeText(const Text& text) {
  std::string bytes;
  // ISO-8859-1 bytes that happen to form UTF-8 ("ß»" is DF BB, one UTF-8 letter), in the whole text
  // or in one of its lines, would read back as other letters: such a text goes out as UTF-8.
  if (EncodeLatin1(text, bytes) && DecodeText(bytes) == text) return bytes;
  bytes = EncodeUtf8(text);
  // The second try is UTF-8 with escaped bytes written raw; it is kept when it decodes back to the
  // same text.
  if (DecodeText(bytes) == text) return bytes;
  // Escaped bytes on a line they no longer make alone (a value the student changed around them)
  // would read as other letters there, UTF-8 or Windows-1252, and a single-byte line would make the
  // file's UTF-8 lines read as Windows-1252 too: there they go out as U+FFFD.
  bytes.clear();
  // The "<=" lets a text ending in a line end still pass its empty last line. Each "\r" or "\n" is
  // copied alone, so "\r\n" yields an empty line between them.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = std::min(text.find_first_of(u"\r\n", start), text.size());
    const std::u16string_view line = std::u16string_view(text).substr(start, end - start);
    std::string line_bytes = EncodeUtf8(line);
    // A line whose bytes do not decode back on their own is written through ToUtf8 instead.
    if (DecodeLine(line_bytes, true) != line) line_bytes = ToUtf8(line);
    bytes += line_bytes;
    if (end < text.size()) bytes.push_back(static_cast<char>(text[end]));
    start = end + 1;
  }
  return bytes;
}

bool SaveText(const Text& path, const Text& text, std::string* error) {
  return SaveBytes(path, EncodeText(text), error);
}

bool CreateFolder(const Text& path) {
  std::error_code ec;
  std::filesystem::path p(ToUtf8(path));
  // Errors land in ec; the result is whether a folder stands at the path afterwards, so an
  // existing folder gives true.
  std::filesystem::create_directories(p, ec);
  return std::filesystem::is_directory(p, ec);
}

bool LineReader::Open(const Text& name) {
  // Cleared first, so after a failed Open, ReadLine gives only empty lines.
  text_.clear();
  pos_ = 0;
  std::string bytes;
  if (!ReadBytes(name, bytes)) return false;
  text_ = Parse(name).kind == Kind::Utf8 ? DecodeUtf8Text(bytes) : DecodeText(bytes);
  return true;
}

Text LineReader::ReadLine() {
  Text line;
  while (pos_ < text_.size()) {
    char16_t c = text_[pos_++];
    // Every "\r" is dropped, not only one before "\n"; at the end of the text ReadLine returns "",
    // just as for an empty line.
    if (c == u'\n') break;
    if (c != u'\r') line.push_back(c);
  }
  return line;
}

}  // namespace Stream
