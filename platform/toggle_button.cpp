#include "platform/toggle_button.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QSignalBlocker>

#include "platform/event.h"
#include "platform/gui_control.h"

namespace gui {

namespace {

QAbstractButton* Toggle(Gadget* g, GadgetKind kind) {
  return g && g->kind() == kind ? qobject_cast<QAbstractButton*>(ControlWidget(g)) : nullptr;
}

Gadget* CreateToggle(GadgetKind kind, QAbstractButton* button, const Text& text, int x, int y, int w, int h,
                     Gadget* parent) {
  Gadget* g = AdoptControl(kind, button, parent, x, y, w, h);
  SetTextAccess(
      g, [button](const QString& t) { button->setText(QString(t).replace('&', "&&")); },
      [button] { return button->text().replace("&&", "&"); });
  ShowCreationText(g, text);
  // clicked comes only from the user (mouse or space bar), toggled also from the program.
  QObject::connect(button, &QAbstractButton::clicked, [g](bool on) {
    PostEvent({EventKind::ControlAction, g, on ? 1 : 0});
  });
  return g;
}

void SetToggle(QAbstractButton* button, bool on) {
  if (!button) return;
  const QSignalBlocker quiet(button);
  // A chosen radio button clears the holder's others (toggled only, which nobody listens to).
  if (on || !button->autoExclusive()) {
    button->setChecked(on);
    return;
  }
  // An exclusive group refuses to clear its chosen button; a holder with none chosen is wanted here.
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setAutoExclusive(true);
}

bool ToggleState(QAbstractButton* button) {
  return button && button->isChecked();
}

void UserClick(QAbstractButton* button) {
  if (!button || !button->window()->isEnabled()) return;
  button->setFocus(Qt::MouseFocusReason);
  button->click();
}

}  // namespace

Gadget* CreateCheckBox(const Text& text, int x, int y, int w, int h, Gadget* parent) {
  return CreateToggle(GadgetKind::CheckBox, new QCheckBox, text, x, y, w, h, parent);
}
Gadget* CreateRadioButton(const Text& text, int x, int y, int w, int h, Gadget* parent) {
  return CreateToggle(GadgetKind::RadioButton, new QRadioButton, text, x, y, w, h, parent);
}

void SetCheckBoxState(Gadget* box, bool ticked) {
  SetToggle(Toggle(box, GadgetKind::CheckBox), ticked);
}
bool CheckBoxState(Gadget* box) {
  return ToggleState(Toggle(box, GadgetKind::CheckBox));
}
void SetRadioState(Gadget* radio, bool chosen) {
  SetToggle(Toggle(radio, GadgetKind::RadioButton), chosen);
}
bool RadioState(Gadget* radio) {
  return ToggleState(Toggle(radio, GadgetKind::RadioButton));
}

void UserClickCheckBox(Gadget* box) {
  UserClick(Toggle(box, GadgetKind::CheckBox));
}
void UserClickRadio(Gadget* radio) {
  UserClick(Toggle(radio, GadgetKind::RadioButton));
}

}  // namespace gui
