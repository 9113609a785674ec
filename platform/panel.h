#pragma once
// Panels: holders that group controls (plain, with a border, or a group box with a title), and a
// panel that shows a picture. Free of Qt types. Coordinates of children are relative to the panel;
// in a group box relative to its inner area under the title. Sizes are fixed.
#include "platform/gui.h"

namespace gui {

struct Picture;

enum class PanelStyle { Plain, Bordered, GroupBox };

// The title is a group box's only (shown localised like any creation text); the other styles show none.
Gadget* CreatePanel(const Text& title, int x, int y, int w, int h, Gadget* parent, PanelStyle style);

// A plain panel that shows a picture at its top-left corner; null shows nothing.
void SetPanelPicture(Gadget* panel, const Picture* picture);
const Picture* PanelPicture(Gadget* panel);  // as last set

// --- Pictures ----------------------------------------------------------------------------------
// A picture from a PNG data file, read through the drawing layer's data reader (platform/draw.h);
// null when it cannot be read or decoded. Kept for the run once loaded (never freed).
const Picture* LoadPicture(const Text& name);
int PictureWidth(const Picture* picture);  // 0 for null
int PictureHeight(const Picture* picture);

}  // namespace gui
