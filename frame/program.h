#pragma once
// Start-up, the event loop and the end of the program.
#include "core/text.h"
#include "platform/event.h"
#include "platform/gui.h"

// The 20 Hz timer whose ticks drive sound, input checks and the repaint.
inline gui::Gadget* TickTimer = nullptr;

// Every start-up step, from registering the data archive to the first layout of the playing field.
void ProgrammStart();
// Waits for the next event and handles it, until the toolkit can deliver no more.
void EventLoop();
// One event, routed by its kind (and for control actions by the window that holds the focus).
void HandleEvent(const Event& event);

// Seconds since 1970-01-01 00:00 UTC, cut to 32 bits.
int TimeStamp();
// Keeps the main window at its minimum size, fits the canvas and places the light bar and the
// answer column.
void AllesBeiResizeWindow();
// "07 Mar 2026 14:05:09": English month names whatever the user's locale.
Text StartTimeText(long long seconds_since_epoch);
