// The saving side of the stream layer (core/stream.h): the atomic replacement of a file, the guard
// against another program still writing it, and the removal of temporary files a killed save left.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/stream.h"
#include "core/stream_files.h"

namespace Stream {
namespace {

using namespace files;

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
// Taking a lease makes this process the owner of its break signal, SIGIO, whose default ends the
// process, until F_SETOWN hands it back: a sync tool that opens the file in that instant would end
// the program. The break is only ever looked at, so the signal is ignored, once, before the first
// lease; an ignored signal neither ends a call early nor wakes the event loop.
void IgnoreLeaseBreakSignal() {
  static const bool ignored = [] {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return ::sigaction(SIGIO, &ignore, nullptr) == 0;
  }();
  (void)ignored;
}

class WriterGuard {
 public:
  explicit WriterGuard(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return;
    IgnoreLeaseBreakSignal();
    if (::fcntl(fd_, F_SETLEASE, F_RDLCK) == 0) {
      leased_ = true;
      // Nobody is sent the break at all from here on.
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

}  // namespace Stream
