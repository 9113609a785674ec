#include "platform/progress_bar.h"

#include <QPointer>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "platform/gui_control.h"

namespace {
// Fine enough that 1/71 of a step shows as its own width on any bar a screen can hold.
constexpr int kSteps = 10000;
}  // namespace

struct ProgressBar::Impl {
  QPointer<QProgressBar> bar;
  double fraction = 0;
};

ProgressBar::ProgressBar(int x, int y, int w, int h, gui::Gadget* parent, int r, int g, int b)
    : impl_(std::make_unique<Impl>()) {
  auto* bar = new QProgressBar(gui::ChildArea(parent));
  bar->setRange(0, kSteps);
  bar->setValue(0);
  bar->setTextVisible(false);
  // A style sheet is the one way to set the chunk's colour that every widget style obeys.
  bar->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid grey; background: white; }"
                                    "QProgressBar::chunk { background-color: rgb(%1, %2, %3); }")
                         .arg(r)
                         .arg(g)
                         .arg(b));
  bar->setGeometry(x, y, w, h);
  bar->show();
  impl_->bar = bar;
}

ProgressBar::~ProgressBar() {
  if (impl_->bar) delete impl_->bar.data();
}

void ProgressBar::SetFraction(double fraction) {
  impl_->fraction = std::clamp(fraction, 0.0, 1.0);
  if (impl_->bar) impl_->bar->setValue(static_cast<int>(std::lround(impl_->fraction * kSteps)));
}

double ProgressBar::Fraction() const {
  return impl_->fraction;
}
