#pragma once
// Check boxes: a box that the user ticks and clears, with a text beside it. Free of Qt types.
//
// A click by the user posts a ControlAction with the new state as data (1 ticked, 0 clear); a state
// set by the program posts nothing. The text follows the localisation rules of platform/gui.h.
#include "platform/gui.h"

namespace gui {

Gadget* CreateCheckBox(const Text& text, int x, int y, int w, int h, Gadget* parent);
void SetCheckBoxState(Gadget* box, bool ticked);
bool CheckBoxState(Gadget* box);

// As the user's click on the box (nothing while it is disabled).
void UserClickCheckBox(Gadget* box);

}  // namespace gui
