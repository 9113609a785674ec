#pragma once
// The real kelvo executable as a separate process, started as a user starts it: in a home of its own,
// on the test's X display (tests start a private Xvfb first), with its standard output on a pipe.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "patience.h"
#include "test_home.h"

// Asks `done` every 20 ms until it holds or `timeout_ms` have passed; whether it holds.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms = kPatienceMs);

// A test that starts the real program: the private X display started once per process and a runtime
// folder (XDG_RUNTIME_DIR) of the test's own.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  TempFolder runtime;
};

// One run of the program. Sampled sound goes to OpenAL Soft's silent null backend unless
// `audio_drivers` names others; standard error goes to `stderr_path` when one is given.
class ProgramRun {
 public:
  // `exe` is the program file to start; `wrapper` (a command and its arguments) runs it in its stead,
  // and must exec it, so the process stays the program's.
  ProgramRun(const std::string& home, const std::string& runtime, const std::string& audio_drivers = "null",
             const std::string& stderr_path = "", const std::string& exe = KELVO_EXE,
             const std::vector<std::string>& wrapper = {});
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  int pid() const { return pid_; }
  // Reads standard output until a line equal to `line` has arrived; false after the timeout.
  bool ReadUntil(const std::string& line, int timeout_ms = kPatienceMs);
  std::vector<std::string> Lines() const;
  // Waits for the process to end; its exit status, or -1 for a signal or a timeout.
  int Wait(int timeout_ms = kPatienceMs);

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool ended_ = false;
  std::string text_;
};

// Starts the program, waits for its window and ends it by its close box, as a student would; what it
// wrote to standard error. What goes wrong on the way fails the running test.
std::string StartAndClose(const std::string& home, const std::string& runtime,
                          const std::string& exe = KELVO_EXE, const std::vector<std::string>& wrapper = {});

// Root reads and writes whatever the modes say: to meet them, the program runs as the user nobody
// from a copy in `home`, which with `runtime` and everything in them is handed to that user. Sets
// `exe` and `wrapper` for StartAndClose; false when a step failed.
bool HandToNobody(const std::string& home, const std::string& runtime, std::string& exe,
                  std::vector<std::string>& wrapper);

// How many lines of `text` hold `part`.
std::size_t LinesContaining(const std::string& text, const std::string& part);
