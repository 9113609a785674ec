#pragma once
// The press: one snapshot of the main canvas's mouse, handed as an argument to every check that reacts
// to it (the piano's and the monochord's mouse tests, the click dispatch and the canvas buttons' hit
// test, the feedback face's click test, the staff's editing). The frame keeps it from the event loop's
// mouse events and owns it (frame/press.h); the checks only read it. A click handler that takes the
// pending click says so in its return value, and the frame applies that to the latch.
//
// Canvas pixels, y downwards. A plain value: tests build one and hand it in as the frame would.
namespace gui {
class Gadget;
}

struct Press {
  // Last position reported by a mouse move on the canvas.
  int MausX = 0;
  int MausY = 0;
  // 1 while that button is held.
  int MausLinks = 0;
  int MausRechts = 0;
  // Click latch: 0 nothing pending, 1 a press waits to be taken, 2 a click handler has taken it.
  // Release always brings it back to 0.
  int MausHit = 0;
  // The canvas the press and the position belong to; null until the first press or move on it.
  const gui::Gadget* Canvas = nullptr;
};
