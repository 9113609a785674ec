#include "in_process_program.h"

#include <sys/stat.h>

#include <cstdlib>

#include "event_loop.h"
#include "frame/program.h"
#include "platform/x11_driver.h"

FreshHome* StartProgramInProcess() {
  static FreshHome* home = nullptr;
  if (home) return home;
  if (!x11::StartPrivateDisplay()) return nullptr;
  static TempFolder runtime;
  ::chmod(runtime.path().c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  // A wave writer set up before (WaveWriter) records instead.
  if (!std::getenv("ALSOFT_CONF")) ::setenv("ALSOFT_DRIVERS", "null", 1);
  ::setenv("JACK_DEFAULT_SERVER", "kelvo-nobody-here", 1);
  ::setenv("JACK_NO_START_SERVER", "1", 1);
  home = new FreshHome;
  ProgrammStart();
  HandleEventsFor(300);
  return home;
}

void HandleEventsFor(int ms) {
  Handle(ms);
}
