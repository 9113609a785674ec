#pragma once
// Panels and radio buttons, and the looks of secondary windows: a background colour, a default
// button that answers Return.
//
// Positions are pixels in the parent's client area (a window's, or a panel's own area). Colours are
// 0 to 255 per channel. A null gadget is ignored everywhere. Radio buttons that share a parent form one
// group: checking one unchecks the others. A click sends a ControlAction event from the radio button
// (also a click on the one already checked); checking it from the program sends nothing.
#include "platform/gui.h"

namespace gui {

// A sunken panel that holds controls.
Gadget* CreatePanel(int x, int y, int w, int h, Gadget* parent);
Gadget* CreateRadioButton(const Text& text, int x, int y, int w, int h, Gadget* parent);
void SetRadioChecked(Gadget* radio, bool checked);
bool RadioChecked(Gadget* radio);

// The background of a window's client area or of a panel.
void SetGadgetBackground(Gadget* gadget, int r, int g, int b);
// Return in the button's window presses it, as a click would.
void SetDefaultButton(Gadget* button);

// As the user's Return key in the window that holds `window`'s focus (tests).
void UserPressReturn(Gadget* window);

}  // namespace gui
