#pragma once
// One tick of the 20 Hz timer, and one frame of the main canvas.
#include <cstdint>

// The tick's own: the millisecond-clock value after which the next MIDI-input poll may run.
inline int32_t MidiInTimer = 0;

void TimerTickt();
void Malen();
