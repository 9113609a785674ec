/*
 * Wraps a QListWidget as a single-selection list box whose items carry a hidden data text beside
 * their shown text. User selection reaches the event queue as ListSelect events from the
 * ListWidget subclass, while the program's own clear, add and select calls block signals and post
 * none. UserClickListItem sends a real press and release, so it takes the user's path.
 */
#include "platform/list_box.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "platform/gui_control.h"

namespace gui {
namespace {

// Each item's data text is stored under this role, apart from its shown text.
constexpr int kDataRole = Qt::UserRole;

QListWidget* ListOf(Gadget* list) {
  return qobject_cast<QListWidget*>(ControlWidget(list));
}

// Qt reports a change of the current row, but a click on the row that is already current changes
// nothing: the press itself is reported then, so every click and every move of the selection makes
// exactly one event.
class ListWidget : public QListWidget {
 public:
  explicit ListWidget(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
      // A row of -1 means no current item and makes no event.
      if (row < 0) return;
      // Records whether this change came inside a press, so mousePressEvent does not post a second
      // event for the same click.
      changed_in_press_ = in_press_;
      PostEvent({EventKind::ListSelect, gadget, row});
    });
  }

  // Set by CreateListBox once the gadget exists, since the widget is made before its gadget.
  Gadget* gadget = nullptr;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    in_press_ = true;
    changed_in_press_ = false;
    QListWidget::mousePressEvent(event);
    in_press_ = false;
    // The row is read after the base handler has run. A press on empty space gives an invalid
    // index and no event. Clicking current row 2 again leaves changed_in_press_ false, so row 2 is
    // posted here.
    QModelIndex index = indexAt(event->position().toPoint());
    if (!changed_in_press_ && event->button() == Qt::LeftButton && index.isValid() && !signalsBlocked())
      PostEvent({EventKind::ListSelect, gadget, index.row()});
  }

 private:
  bool in_press_ = false;
  bool changed_in_press_ = false;
};

}  // namespace

Gadget* CreateListBox(int x, int y, int w, int h, Gadget* parent) {
  auto* list = new ListWidget(ChildArea(parent));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  Gadget* g = AdoptControl(GadgetKind::ListBox, list, parent, x, y, w, h);
  list->gadget = g;
  return g;
}

void SetListBoxFont(Gadget* list, const Text& family, int points) {
  QListWidget* l = ListOf(list);
  if (!l) return;
  QFont font(ToQString(family), points);
  font.setStyleHint(QFont::SansSerif);
  l->setFont(font);
}

void ClearListBox(Gadget* list) {
  QListWidget* l = ListOf(list);
  if (!l) return;
  // Blocking signals keeps clearing from posting a selection event.
  QSignalBlocker quiet(l);
  l->clear();
}

void AddListItem(Gadget* list, const Text& text, const Text& data) {
  QListWidget* l = ListOf(list);
  if (!l) return;
  QSignalBlocker quiet(l);
  auto* item = new QListWidgetItem(ToQString(text), l);
  item->setData(kDataRole, ToQString(data));
}

int ListItemCount(Gadget* list) {
  QListWidget* l = ListOf(list);
  return l ? l->count() : 0;
}

Text ListItemText(Gadget* list, int index) {
  QListWidget* l = ListOf(list);
  QListWidgetItem* item = l && index >= 0 ? l->item(index) : nullptr;
  return item ? FromQString(item->text()) : Text();
}

Text ListItemData(Gadget* list, int index) {
  QListWidget* l = ListOf(list);
  QListWidgetItem* item = l && index >= 0 ? l->item(index) : nullptr;
  return item ? FromQString(item->data(kDataRole).toString()) : Text();
}

void SelectListItem(Gadget* list, int index) {
  QListWidget* l = ListOf(list);
  if (!l || index < 0 || index >= l->count()) return;
  QSignalBlocker quiet(l);
  // Blocked, so a selection made by the program posts no ListSelect event.
  l->setCurrentRow(index);
  l->scrollToItem(l->item(index));
}

int SelectedListItem(Gadget* list) {
  QListWidget* l = ListOf(list);
  return l ? l->currentRow() : -1;
}

void UserClickListItem(Gadget* list, int index) {
  QListWidget* l = ListOf(list);
  QListWidgetItem* item = l && index >= 0 ? l->item(index) : nullptr;
  if (!item) return;
  l->scrollToItem(item);
  QPointF at = l->visualItemRect(item).center();
  QWidget* viewport = l->viewport();
  QPointF global = viewport->mapToGlobal(at);
  // Positions are in viewport coordinates, where the list receives its mouse input. sendEvent
  // delivers at once, so any ListSelect is posted before this returns.
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &release);
}

}  // namespace gui
