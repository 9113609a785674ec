#include "frame/tick.h"

#include "frame/mdi.h"
#include "frame/state.h"
#include "platform/draw.h"

void TimerTickt() {
  // Before the frame, once their subsystems exist: the due entries of the sound queue, the MIDI-input
  // poll (at most every 10 ms, to the settings dialog's indicator while that is the active window,
  // else to the on-screen instrument), the instrument's mouse check, and the end of the feedback face.
  Malen();
}

void Malen() {
  SetGraphics(gui::CanvasGraphics(MDI::Canvas));
  SetAlpha(1.0);
  SetColor(255, 255, 255);
  SetScale(1.0, 1.0);
  SetClsColor(44, 55, 88);
  Cls();

  SetColor(64, 75, 108);
  DrawRect(HellBalkenX, 0, 300, 1200);

  // Still to come, in this order, with the views and exercises: the theme's click handler (or the
  // prompt to choose a theme on the paper), the canvas buttons, the face with its click test and the
  // instrument, the paper and the score row, the staff with its mouse editing.

  Flip();
  // While the lesson wizard is the active window its canvas is drawn here as well, once it exists.
}
