/*
 * Wraps a QCheckBox as a gadget: the user's clicks become ControlAction events, while states the
 * program sets are applied with the box's signals blocked.
 */
#include "platform/check_box.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include "platform/event.h"
#include "platform/gui_control.h"

namespace gui {

namespace {

QCheckBox* Box(Gadget* g) {
  return g && g->kind() == GadgetKind::CheckBox ? qobject_cast<QCheckBox*>(ControlWidget(g)) : nullptr;
}

}  // namespace

Gadget* CreateCheckBox(const Text& text, int x, int y, int w, int h, Gadget* parent) {
  auto* box = new QCheckBox;
  Gadget* g = AdoptControl(GadgetKind::CheckBox, box, parent, x, y, w, h);
  // Ampersands are doubled going in, so Qt shows them instead of taking them as mnemonic marks,
  // and halved again coming out.
  SetTextAccess(
      g, [box](const QString& t) { box->setText(QString(t).replace('&', "&&")); },
      [box] { return box->text().replace("&&", "&"); });
  ShowCreationText(g, text);
  // clicked comes only from the user (mouse or space bar), toggled also from the program.
  QObject::connect(box, &QCheckBox::clicked, [g](bool ticked) {
    PostEvent({EventKind::ControlAction, g, ticked ? 1 : 0});
  });
  return g;
}

void SetCheckBoxState(Gadget* g, bool ticked) {
  if (QCheckBox* box = Box(g)) {
    // Silences toggled and the box's other signals while the program sets the state.
    const QSignalBlocker quiet(box);
    box->setChecked(ticked);
  }
}

bool CheckBoxState(Gadget* g) {
  QCheckBox* box = Box(g);
  return box && box->isChecked();
}

void UserClickCheckBox(Gadget* g) {
  QCheckBox* box = Box(g);
  // A disabled window takes no click, as for a real user; click() emits clicked, so the event is
  // posted as for the mouse.
  if (!box || !box->window()->isEnabled()) return;
  box->setFocus(Qt::MouseFocusReason);
  box->click();
}

}  // namespace gui
