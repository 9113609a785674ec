/*
 * Starts the real program as a child process with its own environment and its standard output on a
 * pipe, reads that output line by line, waits for the child to exit, and kills it in the
 * destructor if it was never reaped. ProgramTest::SetUp starts the private display once per
 * process and connects for each test. StartAndClose chains one run: the "HIER" line, the window,
 * the close request and the exit status. HandToNobody prepares a copy of the executable and a
 * setpriv wrapper that runs it under ids 65534.
 */
#include "program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/x11_driver.h"
#include "test_home.h"

extern char** environ;

void ProgramTest::SetUp() {
  // A static local, so the display is started by the first test only and later tests reuse that
  // result.
  static bool display = x11::StartPrivateDisplay();
  ASSERT_TRUE(display) << "needs Xvfb";
  ASSERT_TRUE(x11::Connect());
  ::chmod(runtime.path().c_str(), 0700);
}

ProgramRun::ProgramRun(const std::string& home, const std::string& runtime, const std::string& audio_drivers,
                       const std::string& stderr_path, const std::string& exe,
                       const std::vector<std::string>& wrapper) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // Inherited HOME, XDG_ and ALSOFT_ entries are dropped so that the three values added below
    // are the only ones of their names.
    if (entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_", 0) == 0 || entry.rfind("ALSOFT_", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.push_back("HOME=" + home);
  env.push_back("XDG_RUNTIME_DIR=" + runtime);
  env.push_back("ALSOFT_DRIVERS=" + audio_drivers);
  std::vector<char*> envp;
  // envp points into the strings of env, which must stay alive and unchanged until posix_spawnp
  // has run.
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int fds[2];
  // If the pipe fails, pid_ and out_ stay -1, so pid() shows that nothing was started and the
  // destructor closes nothing.
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child the write end becomes standard output and both original ends are closed, so the
  // parent sees end of file once the child has closed its output.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  if (!stderr_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  // The wrapper comes first and exe last, so setpriv … -- exe runs exe; posix_spawnp looks up
  // argv[0] on PATH.
  std::vector<std::string> args = wrapper;
  args.push_back(exe);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end, or read would never return 0 after the child ends.
  close(fds[1]);
  out_ = fds[0];
}

ProgramRun::~ProgramRun() {
  // ended_ is set only by Wait after reaping, so only a child that was never reaped is killed and
  // reaped here.
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
}

bool ProgramRun::ReadUntil(const std::string& line, int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < until) {
    // Lines splits all text read so far on each pass, so a matching line from an earlier read
    // still counts.
    for (const auto& l : Lines())
      if (l == line) return true;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buffer[4096];
      ssize_t n = read(out_, buffer, sizeof buffer);
      // End of file or a read error ends the wait with false.
      if (n <= 0) return false;
      text_.append(buffer, static_cast<size_t>(n));
    }
  }
  return false;
}

std::vector<std::string> ProgramRun::Lines() const {
  std::vector<std::string> lines;
  std::istringstream in(text_);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

int ProgramRun::Wait(int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    // WNOHANG checks without blocking every 20 ms; ended_ keeps the destructor from killing a pid
    // that was already reaped.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

// Starts the program, waits for its window and ends it by its close box, as a student would; what it
// wrote to standard error.
std::string StartAndClose(const std::string& home, const std::string& runtime, const std::string& exe,
                          const std::vector<std::string>& wrapper) {
  const std::string err = runtime + "/stderr";
  ProgramRun run(home, runtime, "null", err, exe, wrapper);
  EXPECT_GT(run.pid(), 0);
  EXPECT_TRUE(run.ReadUntil("HIER"));
  unsigned long window = x11::WaitForWindowOfProcess(run.pid(), kPatienceMs);
  EXPECT_NE(window, 0u);
  EXPECT_TRUE(x11::RequestClose(window));
  EXPECT_EQ(run.Wait(), 0) << "ended by a signal or not at all";
  return ReadWholeFile(err);
}

bool WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // done is asked once more after the loop, so a condition met during the last sleep still counts.
  while (!done() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return done();
}

std::size_t LinesContaining(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  std::istringstream in(text);
  // The bool adds 0 or 1, so a line that holds part twice counts once.
  for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
  return n;
}

bool HandToNobody(const std::string& home, const std::string& runtime, std::string& exe,
                  std::vector<std::string>& wrapper) {
  exe = home + "/kelvo";
  std::error_code error;
  // With default options copy_file reports an error when exe already exists.
  std::filesystem::copy_file(KELVO_EXE, exe, error);
  if (error) return false;
  for (const std::string& path : {home, runtime}) {
    // lchown changes the owner of symbolic links themselves, not their targets; each folder's
    // contents are handed over before the folder itself.
    for (auto& e : std::filesystem::recursive_directory_iterator(path))
      if (lchown(e.path().c_str(), 65534, 65534) != 0) return false;
    if (lchown(path.c_str(), 65534, 65534) != 0) return false;
  }
  // The ids are set to 65534, supplementary groups are cleared, and "--" ends setpriv's options so
  // exe follows as the command.
  wrapper = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  return true;
}
