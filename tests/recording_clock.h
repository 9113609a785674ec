#pragma once
// A millisecond clock for tests that record what the sound queue plays (install it with
// SetMillisecondClockForTest once the audio device is open).
//
// It follows the audio device's own clock, the recording's timeline, so a mixer that falls behind
// and catches up in bursts moves the queue along with it. But a stretch of more than max_step_ms
// between two readings counts only max_step_ms: the thread that runs the queue was held up (a
// crowded machine), and the queue should find its notes where it left them. On the raw clock it
// would hand over at once every note that fell due meanwhile, already late, and would fade them at
// once as well, since their fades had fallen due too: the recording would hold a chord, or a note
// cut to nothing, where the program queued a line of notes.
//
// The clock never runs ahead of the device, so what the queue spaces by n ms lies at least n ms
// apart in the recording. It starts at the value the millisecond clock had, so due times already
// queued keep their meaning.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio.h"
#include "sound/clock.h"

inline std::function<int32_t()> RecordingClock(double max_step_ms = 60) {
  struct State {
    int32_t start;     // the millisecond clock when installed
    double device_ms;  // the device's clock at the last reading
    double moved_ms;   // how far this clock has moved since it was installed
  };
  auto state = std::make_shared<State>(State{MillisecondClock(), AudioOut::DeviceClockMs(), 0});
  return [state, max_step_ms] {
    const double device_ms = AudioOut::DeviceClockMs();
    const double step = device_ms - state->device_ms;
    state->device_ms = device_ms;
    if (step > 0) state->moved_ms += step < max_step_ms ? step : max_step_ms;
    return ClockAdd(state->start, static_cast<int32_t>(state->moved_ms));
  };
}
