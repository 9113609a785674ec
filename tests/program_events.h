#pragma once
// Running the real program's event loop from a test: every event is handled as in the program
// (HandleEvent of frame/program.h), on the test's thread.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "frame/program.h"
#include "platform/event.h"
#include "test_home.h"

// The surroundings the program starts in under test: a runtime folder of its own; sampled notes mix
// in silence on OpenAL Soft's null backend; MIDI finds no service at all (no ALSA sequencer on this
// kind of machine, and a JACK server name that nobody runs). The display is the caller's.
inline void QuietProgramSurroundings() {
  static TempFolder runtime;
  ::chmod(runtime.path().c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", "null", 1);
  ::setenv("JACK_DEFAULT_SERVER", "kelvo-nobody-here", 1);
  ::setenv("JACK_NO_START_SERVER", "1", 1);
}

// Handles events for a while of wall time.
inline void HandleFor(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
            .count();
    Event e = WaitEventFor(std::max(static_cast<int>(left), 0));
    if (e.kind != EventKind::None) HandleEvent(e);
  }
}

// Handles events until the condition holds (or three seconds pass); true when it holds.
template <class Condition>
bool HandleUntilTrue(Condition done) {
  for (int waited = 0; waited < 3000 && !done(); waited += 20) HandleFor(20);
  return done();
}
