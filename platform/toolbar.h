#pragma once
// Icon toolbars: a strip along the top of a window, above its client area (the client area keeps its
// size; the window grows about its middle). Free of Qt types.
//
// The icons come from one picture, a strip of square cells side by side: a cell that is wholly
// transparent becomes an empty space, every other cell an item, and item numbers are cell numbers.
// A click by the user on an item posts a ControlAction with the item number as data.
#include "platform/gui.h"

namespace gui {

// cell: the side of one square cell in pixels. Null when the picture cannot be read or decoded (the
// name is read like LoadPicture's, platform/panel.h).
Gadget* CreateToolbar(Gadget* window, const Text& strip_name, int cell, int red, int green, int blue);
// Whether the strip made an item of that cell.
bool ToolbarHasItem(Gadget* toolbar, int item);
int ToolbarCells(Gadget* toolbar);

// As the user's click on the item; nothing for a cell that is no item.
void UserClickToolbarItem(Gadget* toolbar, int item);

}  // namespace gui
