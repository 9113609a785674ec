#pragma once
// Combo boxes: a closed list of texts of which one is chosen. Free of Qt types.
//
// Items are shown exactly as given (device and program names), except localised items, which follow
// the language like a gadget's creation text (platform/gui.h). A choice by the user posts a
// ControlAction with the chosen item's index as data (also when it is the item already chosen); a
// choice made by the program posts nothing.
#include "platform/gui.h"

namespace gui {

Gadget* CreateComboBox(int x, int y, int w, int h, Gadget* parent);
void AddComboItem(Gadget* combo, const Text& text);
// An item with a token text: shown localised while localisation is on and, after a language change,
// localised anew at its place, chosen or not as it was.
void AddLocalizedComboItem(Gadget* combo, const Text& token_text);
int ComboItemCount(Gadget* combo);
Text ComboItemText(Gadget* combo, int index);  // "" outside the list
// -1 chooses none; an index outside the list changes nothing.
void SetComboIndex(Gadget* combo, int index);
int ComboIndex(Gadget* combo);  // -1 while none is chosen

// As the user would: opens the list and picks the item (nothing on a disabled box or a bad index).
void UserChooseComboItem(Gadget* combo, int index);

}  // namespace gui
