#pragma once
// For the control families' own files in platform/ only (it includes Qt): how a Qt control made
// there joins the gadgets of platform/gui.h, so that it has a parent, is freed with FreeGadget, shows
// its creation text localised, reaches the event queue as its source and is found by ActiveGadget.
//
// Sizes are fixed: a control keeps the width and height it was created with, whatever its font or
// text would ask for.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/gui.h"

namespace gui {

// What a family keeps per control beyond its widget; freed with the gadget.
struct ControlState {
  virtual ~ControlState() = default;
};

// Enters a control: placed in the parent's client area at x, y with the fixed size w × h, shown, and
// owned by the gadget from now on.
Gadget* AdoptControl(GadgetKind kind, QWidget* widget, Gadget* parent, int x, int y, int w, int h);
// Enters a widget that its family has already placed (a toolbar in its window's frame): owned by the
// gadget from now on, nothing else changes.
Gadget* EnterControl(GadgetKind kind, QWidget* widget, Gadget* parent);
QWidget* ControlWidget(Gadget* gadget);
// Where children of the gadget go: a window's client area, a group box's inner area, else the widget.
QWidget* ChildArea(Gadget* gadget);
void SetChildArea(Gadget* gadget, QWidget* area);

// How a family shows a text and reads back what is shown. The creation text is shown through it,
// localised while localisation is on (and entered in the registry of localised gadgets).
void SetTextAccess(Gadget* gadget, std::function<void(const QString&)> show, std::function<QString()> shown);
void ShowCreationText(Gadget* gadget, const Text& text);
// How a family with items shows the text of one item. ShowItemToken shows the token text of item
// `index` localised while localisation is on and enters it in the registry, so that a language change
// shows it anew at the same index; the family must not move or remove such items.
void SetItemAccess(Gadget* gadget, std::function<void(int, const QString&)> show_item);
void ShowItemToken(Gadget* gadget, int index, const Text& token_text);

void SetControlState(Gadget* gadget, std::unique_ptr<ControlState> state);
ControlState* GetControlState(Gadget* gadget);
template <class T>
T* StateOf(Gadget* gadget) {
  return dynamic_cast<T*>(GetControlState(gadget));
}

QString ToQString(const Text& text);
Text FromQString(const QString& text);
// A button text the toolkit would read "&" in as a mnemonic marker, taken literally.
QString LiteralButtonText(const Text& text);

}  // namespace gui
