#pragma once
// Running the program's own event loop from a test: every event is handled as in the program.
#include <algorithm>
#include <chrono>

#include "frame/program.h"
#include "patience.h"
#include "platform/event.h"

// For a while.
inline void Handle(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
            .count());
    Event e = WaitEventFor(std::max(left, 0));
    if (e.kind != EventKind::None) HandleEvent(e);
  }
}

// Until an event of the kind has been handled; false when none came.
inline bool HandleUntil(EventKind kind, int timeout_ms = kPatientWaitMs) {
  for (int waited = 0; waited < timeout_ms; waited += 20) {
    for (Event e = WaitEventFor(20); e.kind != EventKind::None; e = PollEvent()) {
      HandleEvent(e);
      if (e.kind == kind) return true;
    }
  }
  return false;
}

// Until the condition holds; true when it holds.
template <class Condition>
bool HandleUntilTrue(Condition done) {
  for (int waited = 0; waited < kPatientWaitMs && !done(); waited += 20) Handle(20);
  return done();
}
