/*
 * Test helpers that isolate file-system and process state: a temporary folder deleted with its
 * contents on destruction, whole-file reads, a temporary file size limit, a read that fails with
 * EIO for one file name, and running a body in a forked child whose stderr comes back as a string.
 * FreshHome points HOME at its folder and resets ini entries and paths before each use.
 */
#include "test_home.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/ini.h"
#include "core/paths.h"

TempFolder::TempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kelvo-test-XXXXXX").string();
  // mkdtemp fills in the trailing XXXXXX in place, so it needs the string's writable buffer.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
  std::filesystem::create_directories(std::filesystem::path(path_ + "/" + name).parent_path());
  std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TempFolder::Read(const std::string& name) const {
  return ReadWholeFile(path_ + "/" + name);
}

bool TempFolder::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ + "/" + name);
}

void WithFileSizeLimit(long bytes, const std::function<void()>& body) {
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the process.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = old_limit;
  tiny.rlim_cur = static_cast<rlim_t>(bytes);
  setrlimit(RLIMIT_FSIZE, &tiny);
  body();
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
}

ssize_t ReadFailingOnName(int fd, void* buffer, std::size_t size) {
  std::error_code ec;
  // If the descriptor's path cannot be resolved, the read goes through normally.
  auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  if (!ec && path.filename() == FailingReadName) {
    errno = EIO;
    return -1;
  }
  return ::read(fd, buffer, size);
}

std::string RunAsStudent(const std::string& home, const std::function<void()>& body) {
  if (geteuid() == 0) {
    // The child may drop to uid and gid 65534, so the home and everything under it are handed over
    // first.
    if (lchown(home.c_str(), 65534, 65534) != 0) return "failed: chown";
    for (auto& e : std::filesystem::recursive_directory_iterator(home))
      if (lchown(e.path().c_str(), 65534, 65534) != 0) return "failed: chown";
  }
  FILE* err = std::tmpfile();
  // Flushing before fork keeps buffered output from being written by both processes.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fileno(err), STDERR_FILENO);
    // Exit code 3 marks a failed drop of rights, reported by the parent as a failed status.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    body();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::string said;
  std::rewind(err);
  for (int c; (c = std::fgetc(err)) != EOF;) said.push_back(static_cast<char>(c));
  std::fclose(err);
  // The child's stderr is returned only after a clean exit with status 0.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "failed: status " + std::to_string(status);
  return said;
}

FreshHome::FreshHome() {
  setenv("HOME", path().c_str(), 1);
  // Unsetting XDG_DATA_HOME leaves HOME as the only environment variable set here for the user
  // folder.
  unsetenv("XDG_DATA_HOME");
  IniClass::Liste.clear();
  AppTitle = u"Kelvo";
  SetzePfade();
  DatenPfad = kDatenArchivPfad;
}

std::string FreshHome::UserFolder() const {
  return path() + "/.local/share/Veltrasson/Kelvo/";
}
