#pragma once
// The mouse on the main canvas: the event loop hands each press, move and release here, and the press
// the frame owns (views/press.h: MausX, MausY, MausLinks, MausRechts, MausHit and the canvas) follows
// them. The tick and the paint routine read it with CurrentPress and hand it to each check; a click
// handler's "taken" comes back here through TakePress. GUI thread only.
#include "platform/event.h"
#include "views/press.h"

// A press (data 1 left, 2 right): the wizard's canvas takes its own, the main canvas's sets the state.
void MouseDown(const Event& event);
void MouseMove(const Event& event);
void MouseUp(const Event& event);
// A release that arrives before any tick has seen its press (a touchpad tap, a quick click: press and
// release within one 50 ms tick) is held back until the tick has run, so the paint routine and the
// instrument still see the press once. TimerTickt calls this after its paint.
void ApplyHeldBackRelease();

// The main canvas's press as the events so far have left it.
Press CurrentPress();
// A click handler took the pending press (its latch goes from 1 to 2); the release frees it again.
void TakePress();
// Tests: the press back to its start (no position, no button, no latch), as a fresh program has it.
void ResetPressForTest();
