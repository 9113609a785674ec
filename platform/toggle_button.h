#pragma once
// Check boxes and radio buttons: a button with a text beside it that holds a state, on or off. Free
// of Qt types.
//
// A check box is ticked and cleared by the user. Of the radio buttons placed directly in one holder
// (window or panel) at most one is chosen; choosing one clears the others.
//
// A click by the user posts a ControlAction with the state after the click as data (1 on, 0 off; a
// radio button is on after every click, also on the one already chosen); a state set by the program
// posts nothing. The text follows the localisation rules of platform/gui.h.
#include "platform/gui.h"

namespace gui {

Gadget* CreateCheckBox(const Text& text, int x, int y, int w, int h, Gadget* parent);
Gadget* CreateRadioButton(const Text& text, int x, int y, int w, int h, Gadget* parent);

void SetCheckBoxState(Gadget* box, bool ticked);
bool CheckBoxState(Gadget* box);
// Choosing clears the other buttons of the holder; clearing leaves the holder with none chosen.
void SetRadioState(Gadget* radio, bool chosen);
bool RadioState(Gadget* radio);

// As the user's click on the button (nothing while it is disabled).
void UserClickCheckBox(Gadget* box);
void UserClickRadio(Gadget* radio);

}  // namespace gui
