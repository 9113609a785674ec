#include "in_process_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "event_loop.h"
#include "frame/program.h"
#include "platform/x11_driver.h"

namespace {

// Ends the test process the way the program ends (_exit) once the results are printed: the program's
// threads (the audio mixer, the toolkit's) still run then, and the static destructors of a normal
// exit would pull their objects away under them.
class EndLikeTheProgram : public testing::EmptyTestEventListener {
  void OnTestProgramEnd(const testing::UnitTest& unit) override {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(unit.Passed() ? 0 : 1);
  }
};

}  // namespace

FreshHome* StartProgramInProcess(int screen_w, int screen_h) {
  static FreshHome* home = nullptr;
  if (home) return home;
  if (!x11::StartPrivateDisplay(screen_w, screen_h)) return nullptr;
  static TempFolder runtime;
  ::chmod(runtime.path().c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  // A wave writer set up before (WaveWriter) records instead.
  if (!std::getenv("ALSOFT_CONF")) ::setenv("ALSOFT_DRIVERS", "null", 1);
  ::setenv("JACK_DEFAULT_SERVER", "kelvo-nobody-here", 1);
  ::setenv("JACK_NO_START_SERVER", "1", 1);
  home = new FreshHome;
  testing::UnitTest::GetInstance()->listeners().Append(new EndLikeTheProgram);
  ProgrammStart();
  HandleEventsFor(300);
  return home;
}

void HandleEventsFor(int ms) {
  Handle(ms);
}
