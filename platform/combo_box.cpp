#include "platform/combo_box.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "platform/event.h"
#include "platform/gui_control.h"

namespace gui {

namespace {

QComboBox* Box(Gadget* combo) {
  return combo && combo->kind() == GadgetKind::ComboBox ? qobject_cast<QComboBox*>(ControlWidget(combo))
                                                        : nullptr;
}

}  // namespace

Gadget* CreateComboBox(int x, int y, int w, int h, Gadget* parent) {
  auto* box = new QComboBox;
  // The list holds device and program names of any length; the box keeps its width.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Gadget* g = AdoptControl(GadgetKind::ComboBox, box, parent, x, y, w, h);
  // activated comes only from the user; currentIndexChanged would also fire on the program's own
  // selections.
  QObject::connect(box, &QComboBox::activated, [g](int index) {
    PostEvent({EventKind::ControlAction, g, index});
  });
  SetItemAccess(g, [box](int index, const QString& text) {
    const QSignalBlocker quiet(box);
    box->setItemText(index, text);
  });
  return g;
}

void AddComboItem(Gadget* combo, const Text& text) {
  if (QComboBox* box = Box(combo)) {
    const QSignalBlocker quiet(box);
    // The first item added to an empty box becomes the chosen one; the box keeps that rule.
    box->addItem(ToQString(text));
  }
}

void AddLocalizedComboItem(Gadget* combo, const Text& token_text) {
  if (QComboBox* box = Box(combo)) {
    {
      const QSignalBlocker quiet(box);
      box->addItem(QString());
    }
    ShowItemToken(combo, box->count() - 1, token_text);
  }
}

int ComboItemCount(Gadget* combo) {
  QComboBox* box = Box(combo);
  return box ? box->count() : 0;
}

Text ComboItemText(Gadget* combo, int index) {
  QComboBox* box = Box(combo);
  if (!box || index < 0 || index >= box->count()) return {};
  return FromQString(box->itemText(index));
}

void SetComboIndex(Gadget* combo, int index) {
  QComboBox* box = Box(combo);
  if (!box || index < -1 || index >= box->count()) return;
  const QSignalBlocker quiet(box);
  box->setCurrentIndex(index);
}

int ComboIndex(Gadget* combo) {
  QComboBox* box = Box(combo);
  return box ? box->currentIndex() : -1;
}

void UserChooseComboItem(Gadget* combo, int index) {
  QComboBox* box = Box(combo);
  if (!box || !box->isEnabled() || !box->window()->isEnabled() || index < 0 || index >= box->count()) return;
  box->setFocus(Qt::MouseFocusReason);
  box->setCurrentIndex(index);
  emit box->activated(index);
}

}  // namespace gui
