#pragma once
// The millisecond clock that every due time and timer of the program compares against: a signed
// 32-bit count since system start. It wraps after about 24.9 days of uptime, so due times are
// compared by the signed difference, never by plain "<".
#include <cstdint>
#include <functional>

int32_t MillisecondClock();

// True when the clock has passed the due time (strictly: a time equal to the clock is not past).
// Correct as long as the two lie less than 24.8 days apart, also across the wrap.
inline bool ClockPassed(int32_t due, int32_t clock) {
  return static_cast<int32_t>(static_cast<uint32_t>(clock) - static_cast<uint32_t>(due)) > 0;
}

// A time plus an offset, wrapping as the clock does (plain "+" on int32_t is undefined at the wrap).
inline int32_t ClockAdd(int32_t time, int32_t offset_ms) {
  return static_cast<int32_t>(static_cast<uint32_t>(time) + static_cast<uint32_t>(offset_ms));
}

// How far the time lies after the other, in ms, across the wrap (negative when before).
inline int32_t ClockDifference(int32_t time, int32_t other) {
  return static_cast<int32_t>(static_cast<uint32_t>(time) - static_cast<uint32_t>(other));
}

// ClockPassed for a due time that is never set more than span_ms ahead (a fade's end, the face's
// time, the next credit step): one that reads further ahead cannot have been set since, it is the
// initial 0 or a time long past seen across the wrap, and counts as passed. So a timer that starts
// at 0 works whatever the clock reads, its negative half (24.9 to 49.7 days of uptime) included.
inline bool SpanPassed(int32_t due, int32_t clock, int32_t span_ms) {
  const int32_t ahead = ClockDifference(due, clock);
  return ahead < 0 || ahead > span_ms;
}

// Tests drive time themselves; an empty function restores the system clock.
void SetMillisecondClockForTest(std::function<int32_t()> source);
