/*
 * Keeps an integer in a per-gadget StepperImpl and moves it with two auto-repeating arrow buttons
 * laid side by side in a holder widget. Each button's click goes through Step, which clamps the
 * moved value into the range and posts a ControlAction only when the value changed. The program's
 * setters clamp too, but post nothing. The range starts at 0 to 0, so a value set before
 * SetStepperRange is clamped to 0: set the range first.
 */
#include "platform/stepper.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

#include "platform/event.h"
#include "platform/gui_control.h"

namespace gui {

namespace {

struct StepperImpl : ControlState {
  int minimum = 0;
  int maximum = 0;
  int value = 0;
  QToolButton* down = nullptr;
  QToolButton* up = nullptr;
};

StepperImpl* Of(Gadget* stepper) {
  return stepper && stepper->kind() == GadgetKind::Stepper ? StateOf<StepperImpl>(stepper) : nullptr;
}

void Step(Gadget* g, int delta) {
  StepperImpl* s = Of(g);
  if (!s) return;
  // With the range 0 to 5 and the value at 5, a step up gives clamp(6, 0, 5) = 5, which equals the
  // value, so nothing is stored or posted.
  const int next = std::clamp(s->value + delta, s->minimum, s->maximum);
  if (next == s->value) return;
  s->value = next;
  PostEvent({EventKind::ControlAction, g, next});
}

}  // namespace

Gadget* CreateStepper(int x, int y, int w, int h, Gadget* parent) {
  auto* holder = new QWidget;
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto impl = std::make_unique<StepperImpl>();
  impl->down = new QToolButton;
  impl->down->setArrowType(Qt::LeftArrow);
  impl->up = new QToolButton;
  impl->up->setArrowType(Qt::RightArrow);
  for (QToolButton* b : {impl->down, impl->up}) {
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Holding a button down repeats its click, so each repeat is one more step and one more event.
    b->setAutoRepeat(true);
    layout->addWidget(b);
  }
  Gadget* g = AdoptControl(GadgetKind::Stepper, holder, parent, x, y, w, h);
  QObject::connect(impl->down, &QToolButton::clicked, [g] { Step(g, -1); });
  QObject::connect(impl->up, &QToolButton::clicked, [g] { Step(g, +1); });
  SetControlState(g, std::move(impl));
  return g;
}

void SetStepperRange(Gadget* stepper, int minimum, int maximum) {
  StepperImpl* s = Of(stepper);
  if (!s) return;
  s->minimum = std::min(minimum, maximum);
  s->maximum = std::max(minimum, maximum);
  s->value = std::clamp(s->value, s->minimum, s->maximum);
}

void SetStepperValue(Gadget* stepper, int value) {
  if (StepperImpl* s = Of(stepper)) s->value = std::clamp(value, s->minimum, s->maximum);
}

int StepperValue(Gadget* stepper) {
  StepperImpl* s = Of(stepper);
  return s ? s->value : 0;
}

void UserStep(Gadget* stepper, bool up) {
  StepperImpl* s = Of(stepper);
  // Both the holder and its window must be enabled. The click then goes through Step like a real
  // one.
  if (!s || !ControlWidget(stepper)->isEnabled() || !ControlWidget(stepper)->window()->isEnabled()) return;
  ControlWidget(stepper)->setFocus(Qt::MouseFocusReason);
  (up ? s->up : s->down)->click();
}

}  // namespace gui
