#include "platform/radio_button.h"

#include <QRadioButton>
#include <QSignalBlocker>

#include "platform/event.h"
#include "platform/gui_control.h"

namespace gui {

namespace {

QRadioButton* Radio(Gadget* g) {
  return g && g->kind() == GadgetKind::RadioButton ? qobject_cast<QRadioButton*>(ControlWidget(g)) : nullptr;
}

}  // namespace

Gadget* CreateRadioButton(const Text& text, int x, int y, int w, int h, Gadget* parent) {
  auto* radio = new QRadioButton;
  Gadget* g = AdoptControl(GadgetKind::RadioButton, radio, parent, x, y, w, h);
  SetTextAccess(
      g, [radio](const QString& t) { radio->setText(QString(t).replace('&', "&&")); },
      [radio] { return radio->text().replace("&&", "&"); });
  ShowCreationText(g, text);
  QObject::connect(radio, &QRadioButton::clicked, [g] { PostEvent({EventKind::ControlAction, g, 1}); });
  return g;
}

void SetRadioState(Gadget* g, bool chosen) {
  QRadioButton* radio = Radio(g);
  if (!radio) return;
  const QSignalBlocker quiet(radio);
  if (chosen) {
    // The holder's other buttons clear themselves (toggled only, which nobody listens to).
    radio->setChecked(true);
    return;
  }
  // An exclusive group refuses to clear its chosen button; a holder with none chosen is wanted here.
  radio->setAutoExclusive(false);
  radio->setChecked(false);
  radio->setAutoExclusive(true);
}

bool RadioState(Gadget* g) {
  QRadioButton* radio = Radio(g);
  return radio && radio->isChecked();
}

void UserClickRadio(Gadget* g) {
  QRadioButton* radio = Radio(g);
  if (!radio || !radio->window()->isEnabled()) return;
  radio->setFocus(Qt::MouseFocusReason);
  radio->click();
}

}  // namespace gui
