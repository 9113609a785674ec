// Push buttons, and the window's default button that the Return key presses.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/gui.h"
#include "platform/gui_impl.h"

namespace gui {

namespace {

// Presses a window's default button when a Return reaches the window itself.
class ReturnPresses : public QObject {
 public:
  explicit ReturnPresses(QPushButton* button) : QObject(button), button_(button) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || watched != button_->window()) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (button_->isVisible() && button_->isEnabled()) button_->click();
    return true;
  }

 private:
  QPushButton* button_;
};

}  // namespace

Gadget* CreateButton(const Text& text, int x, int y, int w, int h, Gadget* parent) {
  Gadget* g = NewGadget(GadgetKind::Button, parent);
  auto* button = new QPushButton(ParentClient(parent));
  g->impl()->widget = button;
  button->setGeometry(x, y, w, h);
  button->show();
  Bind(g, button);
  QObject::connect(button, &QPushButton::clicked, [g] { PostEvent({EventKind::ControlAction, g}); });
  SetTextAccess(
      g,
      [g](const QString& t) {
        if (auto* b = qobject_cast<QPushButton*>(g->impl()->widget.data()))
          b->setText(QString(t).replace('&', "&&"));
      },
      [g] {
        auto* b = qobject_cast<QPushButton*>(g->impl()->widget.data());
        return b ? b->text().replace("&&", "&") : QString();
      });
  ShowCreationText(g, text);
  return g;
}

void SetDefaultButton(Gadget* button) {
  auto* b = button ? qobject_cast<QPushButton*>(button->impl()->widget.data()) : nullptr;
  if (!b) return;
  b->setDefault(true);
  // Only a dialog class presses its default button on Return; the program's windows are not dialogs.
  // A Return that no control of the window took rises to the window and lands here.
  b->window()->installEventFilter(new ReturnPresses(b));
}

void PressButton(Gadget* button) {
  if (auto* b = button ? qobject_cast<QPushButton*>(button->impl()->widget.data()) : nullptr) b->click();
}

void UserPressReturn(Gadget* gadget) {
  if (!gadget || !gadget->impl()->widget) return;
  QWidget* window = gadget->impl()->widget->window();
  QWidget* focus = QApplication::focusWidget();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // As the window system delivers it: to the focused control, rising to its parents unless taken.
  QCoreApplication::sendEvent(focus && focus->window() == window ? focus : window, &key);
}

}  // namespace gui
