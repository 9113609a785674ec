#pragma once
// For the control families of platform/ only (their .cpp files): the Qt widget that a gadget's
// children are placed in, so a control of another file can sit on a window or canvas of gui.h.
// nullptr for a null gadget. The controls placed there are no gadgets: the focus they take still
// counts for the gadget above them (gui::ActiveGadget walks up to it).
class QWidget;

namespace gui {
class Gadget;
QWidget* ChildHost(Gadget* parent);
}  // namespace gui
