#include "in_process_program.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "frame/program.h"
#include "platform/event.h"
#include "platform/x11_driver.h"

FreshHome* StartProgramInProcess() {
  static FreshHome* home = nullptr;
  if (home) return home;
  if (!x11::StartPrivateDisplay()) return nullptr;
  static TempFolder runtime;
  ::chmod(runtime.path().c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", "null", 1);
  ::setenv("JACK_DEFAULT_SERVER", "kelvo-nobody-here", 1);
  ::setenv("JACK_NO_START_SERVER", "1", 1);
  home = new FreshHome;
  ProgrammStart();
  HandleEventsFor(300);
  return home;
}

void HandleEventsFor(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
            .count());
    Event e = WaitEventFor(std::max(left, 0));
    if (e.kind != EventKind::None) HandleEvent(e);
  }
}
