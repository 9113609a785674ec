#include "core/stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/incbin.h"
#include "platform/zip_archive.h"

namespace Stream {
namespace {

enum class Kind { File, Incbin, Zip, Utf8, Unknown };

struct Parsed {
  Kind kind = Kind::File;
  Text rest;
};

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

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadFile(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  out.clear();
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

// Archives packed into the program are opened once and kept; they never change while it runs.
const ZipArchive* ProgramArchive(const Text& archive_name) {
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
  int sep = Find(rest, u"//");
  if (sep < 0) return false;
  Text archive_name = Left(rest, sep);
  std::string entry = ToUtf8(rest.substr(static_cast<std::size_t>(sep) + 2));
  if (Parse(archive_name).kind == Kind::Incbin) {
    const ZipArchive* zip = ProgramArchive(archive_name);
    return zip && use(*zip, entry);
  }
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

// Durable: the bytes reach the disk before the new file replaces the old one (the user's settings and
// lessons). Copies of data files skip that wait; the rename still never leaves a half-written file.
enum class Durability { Synced, Unsynced };

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         Durability durability) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    return false;
  };
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return fail("cannot create a file in its folder");
  // Keep the permissions of the file being replaced; a new file gets the usual ones.
  mode_t mode;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int saved = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = saved;
      return fail("cannot write");
    }
    done += static_cast<std::size_t>(n);
  }
  if ((durability == Durability::Synced && ::fsync(fd) != 0) || ::close(fd) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot write");
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot replace the file");
  }
  return true;
}

}  // namespace

std::string ResolvePath(const Text& path) {
  std::string exact = ToUtf8(path);
  struct stat st;
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  auto slash = exact.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : exact.substr(0, slash));
  std::string base = slash == std::string::npos ? exact : exact.substr(slash + 1);
  if (base.empty()) return exact;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return exact;
  std::string found;
  Text wanted = FromUtf8(base);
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
      return ReadFile(ResolvePath(p.rest), bytes);
    case Kind::Utf8:
      return ReadBytes(p.rest, bytes);
    case Kind::Zip:
      return ReadZipEntry(p.rest, bytes);
    case Kind::Incbin: {
      IncbinBlock block = FindIncbin(ToUtf8(p.rest));
      if (!block.data) return false;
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

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    int len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
      len = 2;
    else if (b == 0xE0)
      len = 3, lo = 0xA0;
    else if (b >= 0xE1 && b <= 0xEC)
      len = 3;
    else if (b == 0xED)
      len = 3, hi = 0x9F;  // no surrogates
    else if (b >= 0xEE && b <= 0xEF)
      len = 3;
    else if (b == 0xF0)
      len = 4, lo = 0x90;
    else if (b >= 0xF1 && b <= 0xF3)
      len = 4;
    else if (b == 0xF4)
      len = 4, hi = 0x8F;
    else
      return false;
    if (i + static_cast<std::size_t>(len) > s.size()) return false;
    unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
    if (c1 < lo || c1 > hi) return false;
    for (int k = 2; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += static_cast<std::size_t>(len);
  }
  return true;
}

namespace {
Text DecodeUtf16(std::string_view b, bool big_endian) {
  Text out;
  out.reserve(b.size() / 2);
  for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
    unsigned char x = static_cast<unsigned char>(b[i]), y = static_cast<unsigned char>(b[i + 1]);
    out.push_back(static_cast<char16_t>(big_endian ? (x << 8 | y) : (y << 8 | x)));
  }
  return out;
}

Text DecodeUtf8Text(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return FromUtf8(bytes);
}
}  // namespace

Text DecodeText(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return FromUtf8(bytes.substr(3));
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return DecodeUtf16(bytes.substr(2), true);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return DecodeUtf16(bytes.substr(2), false);
  if (IsValidUtf8(bytes)) return FromUtf8(bytes);
  return FromLatin1(bytes);
}

Text LoadText(const Text& name) {
  std::string bytes;
  if (!ReadBytes(name, bytes)) return Text();
  return Parse(name).kind == Kind::Utf8 ? DecodeUtf8Text(bytes) : DecodeText(bytes);
}

bool SaveText(const Text& path, const Text& text, std::string* error) {
  bool latin1 = true;
  for (char16_t c : text)
    if (c > 0xFF) {
      latin1 = false;
      break;
    }
  std::string bytes;
  if (latin1) {
    bytes.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<char>(text[i]);
  } else {
    bytes = ToUtf8(text);
  }
  return SaveBytes(path, bytes, error);
}

bool SaveBytes(const Text& path, std::string_view bytes, std::string* error) {
  if (Parse(path).kind != Kind::File) {
    if (error) *error = "archive entries cannot be written";
    return false;
  }
  return WriteFileAtomically(ResolvePath(path), bytes, error, Durability::Synced);
}

bool Copy(const Text& source, const Text& target_path) {
  std::string bytes;
  if (!ReadBytes(source, bytes)) return false;
  if (Parse(target_path).kind != Kind::File) return false;
  return WriteFileAtomically(ResolvePath(target_path), bytes, nullptr, Durability::Unsynced);
}

bool CreateFolder(const Text& path) {
  std::error_code ec;
  std::filesystem::path p(ToUtf8(path));
  std::filesystem::create_directories(p, ec);
  return std::filesystem::is_directory(p, ec);
}

bool LineReader::Open(const Text& name) {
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
    if (c == u'\n') break;
    if (c != u'\r') line.push_back(c);
  }
  return line;
}

}  // namespace Stream
