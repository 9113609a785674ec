#pragma once
// The real program started inside the test process, as on a first start, on a private X display.
#include "test_home.h"

// Starts the display (of the given screen size) and the program once per process and returns the fresh home
// it runs in; nullptr when no X server could be started. Sampled notes mix in silence on OpenAL Soft's null
// backend (or go to the wave writer when WaveWriter ran first) and MIDI finds no service (no ALSA sequencer
// on this kind of machine, a JACK server nobody runs).
FreshHome* StartProgramInProcess(int screen_w = 1280, int screen_h = 1024);
// Runs the event loop for a while: every event is handled as in the program.
void HandleEventsFor(int ms);
