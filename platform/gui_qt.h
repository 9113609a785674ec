#pragma once
// For the control families of platform/ only (never included above this layer): how a control made
// in a file of its own joins the gadgets of gui.cpp, so that it has a parent, takes part in the
// registry of localised texts, is found from its Qt widget (the focus walk of ActiveGadget) and is
// freed with its window.
#include <QWidget>

#include "platform/gui.h"

namespace gui::detail {

// A new gadget for `widget`, a child of `parent`'s client area (already created with it as the Qt
// parent). The widget is positioned and shown.
Gadget* AdoptControl(GadgetKind kind, QWidget* widget, Gadget* parent, int x, int y, int w, int h);
// The widget that children of `parent` are created in.
QWidget* ClientWidget(Gadget* parent);
// The gadget's own widget; nullptr for none.
QWidget* GadgetWidget(Gadget* gadget);
// Shows the creation text (localised while localisation is on) and enters the registry.
void ApplyCreationText(Gadget* gadget, const Text& text);
QString ToQ(const Text& text);
Text FromQ(const QString& text);

}  // namespace gui::detail
