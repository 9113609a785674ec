#pragma once
// List boxes: one column of text items, each with a hidden data text, one selected at a time.
//
// Positions are pixels in the parent's client area; item indexes count from 0; a null gadget or an
// index outside the list is ignored (queries give "", 0 or -1). What the user does sends a ListSelect
// event from the list box with the item's index as data: a click on an item (also on the one already
// selected) or moving the selection with the keys. What the program does (filling, clearing,
// selecting) sends nothing.
#include "platform/gui.h"

namespace gui {

Gadget* CreateListBox(int x, int y, int w, int h, Gadget* parent);
void SetListBoxFont(Gadget* list, const Text& family, int points);
void ClearListBox(Gadget* list);
void AddListItem(Gadget* list, const Text& text, const Text& data);
int ListItemCount(Gadget* list);
Text ListItemText(Gadget* list, int index);
Text ListItemData(Gadget* list, int index);
void SelectListItem(Gadget* list, int index);
// -1 when nothing is selected.
int SelectedListItem(Gadget* list);

// A mouse click on the item, pressed and released at its middle (tests).
void UserClickListItem(Gadget* list, int index);

}  // namespace gui
