/*
 * Gives a gadget's child area a solid colour: the palette's window role is set, and auto-fill has
 * Qt paint it beneath the children.
 */
#include "platform/background.h"

#include <QPalette>

#include "platform/gui_control.h"

namespace gui {

void SetGadgetBackground(Gadget* gadget, int r, int g, int b) {
  QWidget* w = ChildArea(gadget);
  if (!w) return;
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, QColor(r, g, b));
  w->setPalette(palette);
  w->setAutoFillBackground(true);
}

}  // namespace gui
