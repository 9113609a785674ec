#include "frame/press.h"

#include "frame/mdi.h"
#include "lessons/wizard.h"
#include "platform/event.h"

namespace {

// The main canvas's mouse; presses and moves on any other canvas are handed to that canvas's owner
// with their own position and never change it.
Press mouse;
// A press no tick has seen yet, and the buttons whose release waits for that tick.
bool press_unseen = false;
bool held_back_left = false;
bool held_back_right = false;

}  // namespace

Press CurrentPress() {
  return mouse;
}

void TakePress() {
  if (mouse.MausHit == 1) mouse.MausHit = 2;
}

void ResetPressForTest() {
  mouse = {};
}

void ApplyHeldBackRelease() {
  press_unseen = false;
  if (!held_back_left && !held_back_right) return;
  if (held_back_left) mouse.MausLinks = 0;
  if (held_back_right) mouse.MausRechts = 0;
  held_back_left = held_back_right = false;
  mouse.MausHit = 0;
}

// A press belongs to the canvas it happened on. The wizard's goes to the wizard with its own position;
// the frame's press is the main canvas's alone, which the playing field's checks
// read on every tick, so a press elsewhere must never reach it (a pick in the wizard would edit the
// running question).
void MouseDown(const Event& event) {
  if (event.source && event.source == LektionenAssistent::Canvas) {
    LektionenAssistent::MausEvent(event.x, event.y);
    return;
  }
  if (!event.source || event.source != MDI::Canvas) return;
  mouse.Canvas = event.source;
  if (event.data == 1) mouse.MausLinks = 1;
  if (event.data == 2) mouse.MausRechts = 1;
  press_unseen = true;
  if (mouse.MausLinks + mouse.MausRechts > 0 && mouse.MausHit == 0) mouse.MausHit = 1;
}

// Moves of other canvases are theirs (the wizard takes presses only).
void MouseMove(const Event& event) {
  if (!event.source || event.source != MDI::Canvas) return;
  mouse.Canvas = event.source;
  mouse.MausX = event.x;
  mouse.MausY = event.y;
}

// A release anywhere ends the main canvas's press as well: should the window system hand it to another
// gadget (the focus moved away mid-press), no button stays held for ever.
void MouseUp(const Event& event) {
  if (press_unseen && mouse.MausHit == 1) {
    held_back_left = held_back_left || event.data == 1;
    held_back_right = held_back_right || event.data == 2;
    return;
  }
  if (event.data == 1) mouse.MausLinks = 0;
  if (event.data == 2) mouse.MausRechts = 0;
  mouse.MausHit = 0;
}
