/*
 * Reads the monotonic system clock in milliseconds, cut to 32 bits and taken as signed, unless a
 * test has installed a source, which then answers every call.
 */
#include "sound/clock.h"

#include <time.h>

#include <utility>

namespace {
std::function<int32_t()>& TestSource() {
  static std::function<int32_t()> source;
  return source;
}
}  // namespace

int32_t MillisecondClock() {
  if (auto& source = TestSource()) return source();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

void SetMillisecondClockForTest(std::function<int32_t()> source) {
  TestSource() = std::move(source);
}
