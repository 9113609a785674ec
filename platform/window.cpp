// Windows: a top-level widget with an optional menu bar and status bar around the client area that
// holds the window's gadgets (platform/gui.h).
#include <QCloseEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMoveEvent>
#include <QPalette>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>

#include "platform/gui.h"
#include "platform/gui_impl.h"

namespace gui {

namespace {

// The central widget of a window: holds the window's gadgets.
//
// A shown window that takes a new size paints nothing, and its tied gadgets stay where they are,
// until the program has taken the resize and every other waiting event: the program may answer with
// a size of its own (the main window keeps below the desktop's height), and every size painted costs
// a canvas framebuffer and a composition of the whole window, on a software renderer seconds for a
// 4K window. So the window is laid out and painted once, at the size the program settles on.
class ClientArea : public QWidget {
 public:
  ClientArea(Gadget* window, QWidget* parent) : QWidget(parent), window_(window) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    QWidget* top = window();
    if (held_) return;
    if (!top->isVisible()) {
      ApplyAllLocks();
      return;
    }
    held_ = true;
    top->setUpdatesEnabled(false);
    WhenEventsTaken([alive = QPointer<ClientArea>(this)] {
      if (alive) alive->Release();
    });
  }

 private:
  void Release() {
    held_ = false;
    ApplyAllLocks();
    window()->setUpdatesEnabled(true);
  }
  void ApplyAllLocks() {
    for (Gadget* child : window_->impl()->children)
      if (child->kind() != GadgetKind::Menu) ApplyLocks(child, width(), height());
  }

  Gadget* window_;
  bool held_ = false;
};

class WindowWidget : public QMainWindow {
 public:
  WindowWidget(Gadget* g, QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags), g_(g) {}

 protected:
  // The close box only asks; the program decides what closing means.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    PostEvent({EventKind::WindowClose, g_});
  }
  void resizeEvent(QResizeEvent* event) override {
    QMainWindow::resizeEvent(event);
    PostEvent({EventKind::WindowResize, g_});
  }
  void moveEvent(QMoveEvent* event) override {
    QMainWindow::moveEvent(event);
    PostEvent({EventKind::WindowMove, g_});
  }

 private:
  Gadget* g_;
};

}  // namespace

QSize ClientExtra(Gadget* window) {
  auto* d = window->impl();
  if (auto* layout = d->widget->layout()) layout->activate();
  QSize outer = d->widget->size();
  QSize inner = d->client->size();
  return outer - inner;
}

Gadget* CreateWindow(const Text& text, int x, int y, int w, int h, Gadget* parent, int style) {
  Gadget* g = NewGadget(GadgetKind::Window, parent);
  auto* d = g->impl();
  Qt::WindowFlags flags = (style & kToolWindow) ? Qt::Tool : Qt::Window;
  if (style & kTitleBar) flags |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
  if ((style & kTitleBar) && (style & kResizable)) flags |= Qt::WindowMinMaxButtonsHint;
  QWidget* parent_widget = parent ? parent->impl()->widget.data() : nullptr;
  auto* window = new WindowWidget(g, parent_widget, flags);
  d->widget = window;
  d->client = new ClientArea(g, window);
  window->setCentralWidget(d->client);
  if (style & kMenuBar) d->menubar = window->menuBar();
  if (style & kStatusBar) window->statusBar();
  Bind(g, window);
  SetTextAccess(
      g,
      [g](const QString& t) {
        if (QWidget* w = g->impl()->widget) w->setWindowTitle(t);
      },
      [g] {
        QWidget* w = g->impl()->widget;
        return w ? w->windowTitle() : QString();
      });
  ShowCreationText(g, text);

  QSize extra = ClientExtra(g);
  window->resize(w + extra.width(), h + extra.height());
  // A hidden window lays out its client area only when shown: gadgets anchored in it before that would
  // keep their distances to the default size's edges and grow by the difference once it shows (a
  // canvas's framebuffers with them). The client area takes its size now; the first show makes room
  // for the bars as they are by then (see ShowGadget).
  d->client->resize(w, h);
  d->unshown_client = QSize(w, h);
  if (!(style & kResizable)) window->setFixedSize(window->size());
  if (style & kCenter) {
    QRect area = parent_widget ? parent_widget->frameGeometry() : window->screen()->geometry();
    x = area.x() + (area.width() - window->width()) / 2;
    y = area.y() + (area.height() - window->height()) / 2;
  }
  window->move(x, y);
  if (!(style & kHidden)) ShowGadget(g);
  return g;
}

void SetWindowBackground(Gadget* window, int r, int g, int b) {
  if (!window || window->kind() != GadgetKind::Window || !window->impl()->client) return;
  QWidget* area = window->impl()->client;
  QPalette palette = area->palette();
  palette.setColor(QPalette::Window,
                   QColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)));
  area->setPalette(palette);
  area->setAutoFillBackground(true);
}

void CloseWindowBox(Gadget* window) {
  if (window && window->impl()->widget) window->impl()->widget->close();
}

void UserResizeWindow(Gadget* window, int w, int h) {
  if (!window || !window->impl()->widget) return;
  QSize extra = ClientExtra(window);
  window->impl()->widget->resize(w + extra.width(), h + extra.height());
}

}  // namespace gui
