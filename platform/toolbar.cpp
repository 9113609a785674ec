/*
 * Cuts a PNG strip into square cells. Each cell with any visible pixel becomes a toolbar action,
 * and each wholly transparent cell becomes a fixed-size blank widget. ToolbarImpl keeps one entry
 * per cell in order, so an item number is the cell index both in the posted ControlAction and in
 * the query and test functions. After the bar is added, the window is grown and fixed again so its
 * client area keeps its size.
 */
#include "platform/toolbar.h"

#include <QAction>
#include <QImage>
#include <QLayout>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/gl_frame.h"
#include "platform/gui_control.h"

namespace gui {

namespace {

struct ToolbarImpl : ControlState {
  std::vector<QAction*> items;  // by cell; null for an empty space
};

ToolbarImpl* Of(Gadget* toolbar) {
  return toolbar && toolbar->kind() == GadgetKind::Toolbar ? StateOf<ToolbarImpl>(toolbar) : nullptr;
}

// Scans columns x0 to x0 + side - 1. The caller only passes cells that fit within the width, and
// rows stop at the image height.
bool WhollyTransparent(const QImage& image, int x0, int side) {
  for (int y = 0; y < side && y < image.height(); ++y)
    for (int x = x0; x < x0 + side; ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return false;
  return true;
}

}  // namespace

Gadget* CreateToolbar(Gadget* window, const Text& strip_name, int cell, int red, int green, int blue) {
  auto* main = window && window->kind() == GadgetKind::Window
                   ? qobject_cast<QMainWindow*>(ControlWidget(window))
                   : nullptr;
  std::string bytes;
  QImage strip;
  if (!main || cell <= 0 || !ReadDataFile(strip_name, bytes) ||
      !strip.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                          "PNG"))
    return nullptr;
  // ARGB32 gives every pixel an alpha channel for WhollyTransparent to read.
  strip = strip.convertToFormat(QImage::Format_ARGB32);

  auto* bar = new QToolBar;
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(cell, cell));
  bar->setStyleSheet(QStringLiteral("QToolBar { background: rgb(%1, %2, %3); border: none; }")
                         .arg(red)
                         .arg(green)
                         .arg(blue));
  auto impl = std::make_unique<ToolbarImpl>();
  // Leftover columns are dropped: a strip 100 pixels wide with 24-pixel cells gives 4 cells and
  // ignores the last 4 columns.
  const int cells = strip.width() / cell;
  for (int c = 0; c < cells; ++c) {
    if (WhollyTransparent(strip, c * cell, cell)) {
      auto* space = new QWidget;
      space->setFixedSize(cell, cell);
      bar->addWidget(space);
      impl->items.push_back(nullptr);
      continue;
    }
    QAction* item = bar->addAction(QIcon(QPixmap::fromImage(strip.copy(c * cell, 0, cell, cell))), QString());
    impl->items.push_back(item);
  }
  main->addToolBar(Qt::TopToolBarArea, bar);
  // The gadget must exist before the connections below, since each lambda captures it together
  // with its cell number.
  Gadget* g = EnterControl(GadgetKind::Toolbar, bar, window);
  for (int c = 0; c < cells; ++c)
    if (QAction* item = impl->items[c])
      QObject::connect(item, &QAction::triggered, [g, c] { PostEvent({EventKind::ControlAction, g, c}); });
  SetControlState(g, std::move(impl));

  // The client area keeps its size: the window grows by the toolbar's height, about its middle, so a
  // window centred on its parent stays centred.
  const int added = bar->sizeHint().height();
  // With a toolbar 30 pixels high, the window rises by 15 and grows by 30. The size limits are
  // lifted first so that an earlier fixed size does not block the resize.
  const QSize grown = main->size() + QSize(0, added);
  main->move(main->x(), main->y() - added / 2);
  main->setMinimumSize(0, 0);
  main->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  main->resize(grown);
  if (main->layout()) main->layout()->activate();
  main->setFixedSize(grown);
  return g;
}

bool ToolbarHasItem(Gadget* toolbar, int item) {
  ToolbarImpl* t = Of(toolbar);
  return t && item >= 0 && item < static_cast<int>(t->items.size()) && t->items[item];
}

int ToolbarCells(Gadget* toolbar) {
  ToolbarImpl* t = Of(toolbar);
  return t ? static_cast<int>(t->items.size()) : 0;
}

void UserClickToolbarItem(Gadget* toolbar, int item) {
  // trigger emits triggered, which posts the same event as a real click.
  if (!ToolbarHasItem(toolbar, item) || !ControlWidget(toolbar)->window()->isEnabled()) return;
  Of(toolbar)->items[item]->trigger();
}

}  // namespace gui
