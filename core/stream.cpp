#include "core/stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/problem_texts.h"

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

// The file a path finally names, following symbolic links (a relative link counts from its own
// folder). A dangling link gives its missing target, so the first save creates the file there.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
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
  stamp.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

// A name whose links lead round in a circle names something all the same (the student's or a sync
// tool's links, broken or half made): it is refused, never taken for a missing file and replaced.
constexpr const char* kLinkLoop = "it is a loop of links, not a file";

// Files of this run that exist but could not be read, by the file they finally name, with the
// reason: a later save must not replace what was never seen. A read that succeeds again (the
// student gave the permission back) lifts it.
std::map<std::string, std::string>& UnreadFiles() {
  static std::map<std::string, std::string> files;
  return files;
}

// A FIFO or device named like a user file must not block the start: O_NONBLOCK, then only regular
// files are read.
Loaded ReadFile(const std::string& path, std::string& out, std::string* error, FileStamp* stamp = nullptr) {
  auto unreadable = [&](const std::string& why) {
    if (error) *error = why;
    UnreadFiles()[FollowLinks(path)] = why;
    return Loaded::Unreadable;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Loaded::Missing;
    return unreadable(errno == ELOOP ? kLinkLoop : std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    return unreadable(folder ? "it is a folder" : "it is not a file");
  }
  // Taken before the read: a writer that changes the file while it is read changes it after this.
  if (stamp) *stamp = StampOf(st);
  out.clear();
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ReadCall(fd, buf, sizeof buf);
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
  UnreadFiles().erase(FollowLinks(path));
  return Loaded::Yes;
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

// What a path that is not a regular file names, for the line that says it is left alone.
const char* KindOfNonFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something other than a file";
}

// Durable: the bytes reach the disk before the new file replaces the old one (the user's settings and
// lessons). Copies of data files skip that wait; the rename still never leaves a half-written file.
enum class Durability { Synced, Unsynced };

// A read lease on the file for the length of a save. Linux grants one only while no process has
// the file open for writing, and breaks it when one opens it so (that open waits until the lease is
// given back), so the lease tells a copy, a sync tool or an editor still writing the file in place,
// and one that starts while the save runs. Where no lease can be had (a file system without them,
// a file of another owner), nothing is told: the save goes on as without the guard.
class WriterGuard {
 public:
  explicit WriterGuard(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return;
    if (::fcntl(fd_, F_SETLEASE, F_RDLCK) == 0) {
      leased_ = true;
      // The break is only looked at, never waited for: no signal is sent for it (SIGIO would end
      // the program).
      ::fcntl(fd_, F_SETOWN, 0);
    } else {
      busy_ = errno == EAGAIN;
    }
  }
  ~WriterGuard() {
    if (leased_) ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    if (fd_ >= 0) ::close(fd_);
  }
  WriterGuard(const WriterGuard&) = delete;
  WriterGuard& operator=(const WriterGuard&) = delete;

  // Another program has the file open for writing, or has begun to open it so.
  bool Busy() const { return busy_ || (leased_ && ::fcntl(fd_, F_GETLEASE) != F_RDLCK); }

 private:
  int fd_ = -1;
  bool leased_ = false;
  bool busy_ = false;
};

constexpr const char* kBeingWritten = "another program is writing it";

// `expected`, when given, is what the file was when the caller read it: the save is refused with
// Changed where the file in its place is another by then, and receives the stamp of the new file
// on success.
Saved WriteFileAtomically(const std::string& link_or_path, std::string_view bytes, std::string* error,
                          Durability durability, FileStamp* expected = nullptr) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    return Saved::Failed;
  };
  // The temporary file goes beside the file itself, so the rename stays within one file system and
  // a link (into a dotfiles folder, say) keeps pointing at the updated file.
  const std::string path = FollowLinks(link_or_path);
  // Keep the permissions of the file being replaced; a new file gets the usual ones.
  mode_t mode;
  struct stat st;
  std::optional<WriterGuard> guard;
  if (::stat(path.c_str(), &st) == 0) {
    // The rename would put a file in the place of a named pipe or a device (a link to /dev/null
    // would take the machine's null device away from every program), or of a folder.
    if (!S_ISREG(st.st_mode)) {
      if (error) *error = std::string("it is ") + KindOfNonFile(st.st_mode) + ", not a file";
      return Saved::Failed;
    }
    // The rename would replace a file the user made read-only: the folder's permission is all it
    // asks for. Root may write anything, so a file without any write permission counts as
    // read-only for root as well.
    if (::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0) {
      errno = EACCES;
      return fail("the file is read-only");
    }
    auto unread = UnreadFiles().find(path);
    std::string why = unread != UnreadFiles().end() ? unread->second : "";
    if (why.empty()) {
      int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      if (probe < 0)
        why = std::strerror(errno);
      else
        ::close(probe);
    }
    if (!why.empty()) {
      if (error) *error = "it cannot be read (" + why + "), so what it holds would be lost";
      return Saved::Failed;
    }
    // A writer that has the file open would go on writing into the file the rename takes away:
    // what it wrote after this point, and this save's change, would both be lost.
    guard.emplace(path);
    if (guard->Busy()) {
      if (error) *error = kBeingWritten;
      return Saved::Busy;
    }
    mode = st.st_mode & 07777;
  } else if (errno == ELOOP) {
    if (error) *error = kLinkLoop;
    return Saved::Failed;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return fail("cannot create a file in its folder");
  ::fchmod(fd, mode);
  auto discard = [&](const char* what) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail(what);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int saved = errno;
      ::close(fd);
      errno = saved;
      return discard("cannot write");
    }
    done += static_cast<std::size_t>(n);
  }
  // The descriptor is closed whatever fsync says; its error is the one to report.
  bool synced = durability == Durability::Unsynced || FsyncCall(fd) == 0;
  int sync_error = errno;
  struct stat written {};
  const bool stamped = ::fstat(fd, &written) == 0;
  bool closed = ::close(fd) == 0;
  if (!synced) errno = sync_error;
  if (!synced || !closed) return discard("cannot write");
  // Right before the rename: the file is still the one the caller read, and nobody writes it.
  if (guard && guard->Busy()) {
    ::unlink(tmp.c_str());
    if (error) *error = kBeingWritten;
    return Saved::Busy;
  }
  if (expected) {
    FileStamp now;
    if (::stat(path.c_str(), &st) == 0) now = StampOf(st);
    // A file gone since the caller read it is put back from what the caller holds; one that has
    // come, or another in its place, or one written since, is read again first.
    if (now.exists && !(now == *expected)) {
      ::unlink(tmp.c_str());
      if (error) *error = "it changed while it was saved";
      return Saved::Changed;
    }
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) return discard("cannot replace the file");
  if (expected) *expected = stamped ? StampOf(written) : FileStamp();
  return Saved::Yes;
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
      return ReadFile(ResolvePath(p.rest), bytes, nullptr) == Loaded::Yes;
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

bool Exists(const Text& name) {
  Parsed p = Parse(name);
  if (p.kind != Kind::File) return CanOpen(name);
  struct stat st;
  return ::lstat(ResolvePath(p.rest).c_str(), &st) == 0;
}

Text OpenedName(const Text& name) {
  Parsed p = Parse(name);
  return p.kind == Kind::File ? FromUtf8(ResolvePath(p.rest)) : name;
}

namespace {
Text DecodeUtf8Text(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return FromUtf8(bytes);
}
}  // namespace

Text LoadText(const Text& name) {
  std::string bytes;
  if (!ReadBytes(name, bytes)) return Text();
  return Parse(name).kind == Kind::Utf8 ? DecodeUtf8Text(bytes) : DecodeText(bytes);
}

Loaded TryLoadText(const Text& name, Text& text, std::string* error, std::string* raw, FileStamp* stamp) {
  text.clear();
  Parsed p = Parse(name);
  std::string own;
  std::string& bytes = raw ? *raw : own;
  bytes.clear();
  if (stamp) *stamp = FileStamp();
  if (p.kind == Kind::File) {
    Loaded loaded = ReadFile(ResolvePath(p.rest), bytes, error, stamp);
    if (loaded != Loaded::Yes) return loaded;
  } else if (!ReadBytes(name, bytes)) {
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

void ReportUnreadable(const Text& path, const std::string& why) {
  static std::set<std::pair<Text, std::string>> said;
  if (said.insert({path, why}).second) ReportProblem(problem_text::kCannotRead, {ToUtf8(path), why});
}

std::string EncodeText(const Text& text) {
  bool latin1 = true;
  for (char16_t c : text)
    if (c > 0xFF) {
      latin1 = false;
      break;
    }
  if (!latin1) return ToUtf8(text);
  std::string bytes(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<char>(text[i]);
  // ISO-8859-1 bytes that happen to form UTF-8 ("ß»" is DF BB, one UTF-8 letter), in the whole text
  // or in one of its lines, would read back as other letters: such a text goes out as UTF-8.
  if (DecodeText(bytes) != text) return ToUtf8(text);
  return bytes;
}

bool SaveText(const Text& path, const Text& text, std::string* error) {
  return SaveBytes(path, EncodeText(text), error);
}

Saved SaveOver(const Text& path, std::string_view bytes, FileStamp* read, std::string* error) {
  if (Parse(path).kind != Kind::File) {
    if (error) *error = "archive entries cannot be written";
    return Saved::Failed;
  }
  return WriteFileAtomically(ResolvePath(path), bytes, error, Durability::Synced, read);
}

bool SaveBytes(const Text& path, std::string_view bytes, std::string* error) {
  return SaveOver(path, bytes, nullptr, error) == Saved::Yes;
}

bool BeingWritten(const Text& path) {
  const Parsed p = Parse(path);
  if (p.kind != Kind::File) return false;
  const std::string file = FollowLinks(ResolvePath(p.rest));
  struct stat st;
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && WriterGuard(file).Busy();
}

bool Copy(const Text& source, const Text& target_path) {
  std::string bytes;
  if (!ReadBytes(source, bytes)) return false;
  if (Parse(target_path).kind != Kind::File) return false;
  return WriteFileAtomically(ResolvePath(target_path), bytes, nullptr, Durability::Unsynced) == Saved::Yes;
}

bool CreateFolder(const Text& path) {
  std::error_code ec;
  std::filesystem::path p(ToUtf8(path));
  std::filesystem::create_directories(p, ec);
  return std::filesystem::is_directory(p, ec);
}

namespace {

// mkstemp's six characters after ".tmp-".
bool IsTemporaryName(std::string_view name) {
  static constexpr std::string_view kMark = ".tmp-";
  if (name.size() <= kMark.size() + 6) return false;
  std::string_view tail = name.substr(name.size() - 6);
  if (name.substr(name.size() - 6 - kMark.size(), kMark.size()) != kMark) return false;
  for (char c : tail)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

int RemoveStaleIn(const std::string& folder, std::time_t before, bool descend) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  int removed = 0;
  std::vector<std::string> folders;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = folder + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (descend) folders.push_back(path);
    } else if (S_ISREG(st.st_mode) && IsTemporaryName(name) && st.st_uid == ::geteuid() &&
               st.st_mtime <= before && ::unlink(path.c_str()) == 0) {
      ++removed;
    }
  }
  ::closedir(d);
  for (const std::string& sub : folders) removed += RemoveStaleIn(sub, before, false);
  return removed;
}

}  // namespace

int RemoveStaleTemporaryFiles(const Text& folder, int min_age_seconds) {
  std::string path = ToUtf8(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return RemoveStaleIn(path, std::time(nullptr) - min_age_seconds, true);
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
