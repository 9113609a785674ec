#pragma once
// Horizontal steppers: a pair of arrow buttons that move an integer value one step down (left arrow)
// or up (right arrow) within a range. The stepper shows no number itself; the program shows the value
// in a label beside it. Free of Qt types.
//
// A step by the user posts a ControlAction with the new value as data; a step at the end of the range
// changes nothing and posts nothing; values set by the program post nothing.
#include "platform/gui.h"

namespace gui {

Gadget* CreateStepper(int x, int y, int w, int h, Gadget* parent);
// The value is kept inside the range; a range given upside down is turned round.
void SetStepperRange(Gadget* stepper, int minimum, int maximum);
void SetStepperValue(Gadget* stepper, int value);
int StepperValue(Gadget* stepper);

// As the user's click on the right (up) or left (down) arrow.
void UserStep(Gadget* stepper, bool up);

}  // namespace gui
