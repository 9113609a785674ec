// Canvases: the program's OpenGL drawing surfaces (platform/draw.h) as gadgets, their mouse input as
// events and their paint requests through the toolkit's queue.
#include <QApplication>
#include <QMouseEvent>

#include "platform/canvas_widget.h"
#include "platform/draw.h"
#include "platform/gui.h"
#include "platform/gui_impl.h"

namespace gui {

Gadget* CreateCanvas(int x, int y, int w, int h, Gadget* parent) {
  Gadget* g = NewGadget(GadgetKind::Canvas, parent);
  auto* d = g->impl();
  auto* widget = new GlCanvas(ParentClient(parent));
  d->widget = widget;
  d->graphics = widget->canvas();
  widget->setGeometry(x, y, w, h);
  widget->show();
  Bind(g, widget);
  // The replayed frame has the old size; a canvas of a new size asks to be drawn anew.
  widget->on_resize = [g](int, int) { RedrawGadget(g); };
  SetCanvasMouseHandler(d->graphics, [g](const CanvasMouseEvent& m) {
    Event e;
    e.source = g;
    e.data = m.button;
    e.x = m.x;
    e.y = m.y;
    switch (m.kind) {
      case CanvasMouseEvent::Kind::Press:
        e.kind = EventKind::MouseDown;
        break;
      case CanvasMouseEvent::Kind::Release:
        e.kind = EventKind::MouseUp;
        break;
      case CanvasMouseEvent::Kind::Move:
        e.kind = EventKind::MouseMove;
        break;
    }
    PostEvent(e);
  });
  return g;
}

::Canvas* CanvasGraphics(Gadget* canvas) {
  return canvas && canvas->kind() == GadgetKind::Canvas ? canvas->impl()->graphics : nullptr;
}

void RedrawGadget(Gadget* gadget) {
  if (!gadget || gadget->kind() != GadgetKind::Canvas || gadget->impl()->paint_requested) return;
  gadget->impl()->paint_requested = true;
  // Delivered through the toolkit's queue, as a paint request of the window system would be.
  QPointer<QWidget> alive = gadget->impl()->widget;
  QMetaObject::invokeMethod(
      qApp,
      [gadget, alive] {
        if (!alive) return;
        gadget->impl()->paint_requested = false;
        PostEvent({EventKind::GadgetPaint, gadget});
      },
      Qt::QueuedConnection);
}

void UserMouse(Gadget* canvas, MouseAction action, int button, int x, int y) {
  if (!canvas || !canvas->impl()->widget) return;
  QWidget* widget = canvas->impl()->widget;
  Qt::MouseButton which = button == 1   ? Qt::LeftButton
                          : button == 2 ? Qt::RightButton
                          : button == 3 ? Qt::MiddleButton
                                        : Qt::NoButton;
  QEvent::Type type = action == MouseAction::Press     ? QEvent::MouseButtonPress
                      : action == MouseAction::Release ? QEvent::MouseButtonRelease
                                                       : QEvent::MouseMove;
  QPointF local(x, y);
  Qt::MouseButtons held = action == MouseAction::Press ? Qt::MouseButtons(which) : Qt::NoButton;
  QMouseEvent event(type, local, widget->mapToGlobal(local),
                    action == MouseAction::Move ? Qt::NoButton : which, held, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

}  // namespace gui
