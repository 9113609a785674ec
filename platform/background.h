#pragma once
// Background colours of windows and panels (the secondary windows' grey). Colours are 0 to 255 per
// channel; a null gadget is ignored. Free of Qt types.
#include "platform/gui.h"

namespace gui {

// The background of a window's client area, or of a panel's own area.
void SetGadgetBackground(Gadget* gadget, int r, int g, int b);

}  // namespace gui
