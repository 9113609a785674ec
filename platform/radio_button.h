#pragma once
// Radio buttons: of the radio buttons placed directly in one holder (window or panel) at most one is
// chosen; choosing one clears the others. Free of Qt types.
//
// A click by the user posts a ControlAction (data 1), also on the button already chosen; states set
// by the program post nothing. The text follows the localisation rules of platform/gui.h.
#include "platform/gui.h"

namespace gui {

Gadget* CreateRadioButton(const Text& text, int x, int y, int w, int h, Gadget* parent);
// Choosing clears the other buttons of the holder; clearing leaves the holder with none chosen.
void SetRadioState(Gadget* radio, bool chosen);
bool RadioState(Gadget* radio);

// As the user's click on the button (nothing while it is disabled).
void UserClickRadio(Gadget* radio);

}  // namespace gui
