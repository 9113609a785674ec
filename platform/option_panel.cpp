/*
 * Builds panels and radio buttons on the gadget layer's Qt widgets, colours backgrounds, and makes
 * a window's default button answer Return. Radio clicks become ControlAction events posted for the
 * gadget. Default buttons are recorded per top-level window in one application-wide event filter,
 * made on first use, which clicks the recorded button on a Return or Enter press anywhere in that
 * window; UserPressReturn sends a made-up press through the same filter.
 */
#include "platform/option_panel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "platform/gui_qt.h"

namespace gui {

Gadget* CreatePanel(int x, int y, int w, int h, Gadget* parent) {
  auto* frame = new QFrame(detail::ClientWidget(parent));
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return detail::AdoptControl(GadgetKind::Panel, frame, parent, x, y, w, h);
}

Gadget* CreateRadioButton(const Text& text, int x, int y, int w, int h, Gadget* parent) {
  auto* radio = new QRadioButton(detail::ClientWidget(parent));
  Gadget* g = detail::AdoptControl(GadgetKind::Button, radio, parent, x, y, w, h);
  // The clicked signal comes only from the user's click (also on the button already checked),
  // never from setChecked, so SetRadioChecked posts nothing.
  QObject::connect(radio, &QRadioButton::clicked, [g] { PostEvent({EventKind::ControlAction, g}); });
  detail::ApplyCreationText(g, text);
  return g;
}

void SetRadioChecked(Gadget* radio, bool checked) {
  // qobject_cast yields null for a gadget that is no radio button, so such gadgets and null are
  // ignored.
  if (auto* r = qobject_cast<QRadioButton*>(detail::GadgetWidget(radio))) r->setChecked(checked);
}

bool RadioChecked(Gadget* radio) {
  auto* r = qobject_cast<QRadioButton*>(detail::GadgetWidget(radio));
  return r && r->isChecked();
}

void SetGadgetBackground(Gadget* gadget, int r, int g, int b) {
  // A window's palette would colour its frame, so a window colours its client widget and any other
  // gadget its own widget.
  QWidget* w = gadget && gadget->kind() == GadgetKind::Window ? detail::ClientWidget(gadget)
                                                              : detail::GadgetWidget(gadget);
  if (!w) return;
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, QColor(r, g, b));
  w->setPalette(palette);
  // Without auto-fill the widget does not paint the palette's Window role and the colour would not
  // show.
  w->setAutoFillBackground(true);
}

namespace {

// Outside a dialog Qt lets no button answer Return, and a shortcut would be matched only on input
// from the window system: one filter on the application sees every key press, wherever it comes from.
class ReturnFilter : public QObject {
 public:
  // A QPointer turns null when its button is destroyed, so a stale entry only makes the filter let
  // the key pass.
  QHash<QWidget*, QPointer<QPushButton>> defaults;  // window -> its default button

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    // Keyed by top-level window, so a press on any child widget finds its window's button.
    QPushButton* button = defaults.value(widget->window());
    if (!button || !button->isEnabled() || !button->isVisible()) return false;
    button->click();
    // Returning true consumes the key, so the focused widget never sees Return as well.
    return true;
  }
};

ReturnFilter* Filter() {
  // Created and installed on the first call only.
  static ReturnFilter* filter = [] {
    auto* f = new ReturnFilter;
    qApp->installEventFilter(f);
    return f;
  }();
  return filter;
}

}  // namespace

void SetDefaultButton(Gadget* button) {
  auto* b = qobject_cast<QPushButton*>(detail::GadgetWidget(button));
  if (!b) return;
  b->setDefault(true);
  // One button per window: a later call for the same window replaces the earlier one.
  Filter()->defaults.insert(b->window(), b);
}

void UserPressReturn(Gadget* window) {
  QWidget* w = detail::GadgetWidget(window);
  if (!w) return;
  QWidget* target = w->focusWidget() ? w->focusWidget() : w;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
  // sendEvent goes through the application's event filters, so ReturnFilter handles this press as
  // it would a real one.
  QCoreApplication::sendEvent(target, &press);
  QCoreApplication::sendEvent(target, &release);
}

}  // namespace gui
