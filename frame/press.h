#pragma once
// The mouse on the main canvas: the event loop hands each press, move and release here, and the mouse
// state of platform/event.h (MausX, MausY, MausLinks, MausRechts, MausHit) follows them. GUI thread
// only.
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

// The main canvas's press as the events so far have left it: the value the tick and the paint routine
// hand to each check.
Press CurrentPress();
// A click handler took the pending press (its latch goes from 1 to 2); the release frees it again.
void TakePress();
