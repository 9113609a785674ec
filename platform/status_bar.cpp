// The status bar of a window made with kStatusBar (platform/gui.h): one line of text in it.
#include <QLabel>
#include <QMainWindow>
#include <QResizeEvent>
#include <QStatusBar>
#include <algorithm>

#include "platform/gui.h"
#include "platform/gui_control.h"

namespace gui {

namespace {

QStatusBar* StatusBarOf(Gadget* window) {
  if (!window || window->kind() != GadgetKind::Window) return nullptr;
  auto* main = qobject_cast<QMainWindow*>(ControlWidget(window));
  // findChild, not statusBar(): asking the window for its bar would give one to a window without.
  return main ? main->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The status bar's line. Not the bar's own message, which the menus clear as the mouse passes over
// their items: a line stays until the next one. A line wider than the window ends in "…" and shows
// whole as the mouse rests on it; it never widens the window.
class StatusLine : public QLabel {
 public:
  explicit StatusLine(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("kelvo-status-line"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(0);
  }
  void SetWhole(const QString& text) {
    whole_ = text;
    setToolTip(text);
    Elide();
  }
  const QString& Whole() const { return whole_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    Elide();
  }

 private:
  void Elide() {
    setText(fontMetrics().elidedText(whole_, Qt::ElideRight, std::max(0, contentsRect().width())));
  }
  QString whole_;
};

StatusLine* StatusLineOf(Gadget* window, bool make) {
  QStatusBar* bar = StatusBarOf(window);
  if (!bar) return nullptr;
  if (auto* line = bar->findChild<StatusLine*>(QStringLiteral("kelvo-status-line"))) return line;
  if (!make) return nullptr;
  auto* line = new StatusLine(bar);
  bar->addWidget(line, 1);
  return line;
}

}  // namespace

void SetStatusBarText(Gadget* window, const Text& text) {
  if (StatusLine* line = StatusLineOf(window, true)) line->SetWhole(ToQString(text));
}

Text StatusBarText(Gadget* window) {
  StatusLine* line = StatusLineOf(window, false);
  return line ? FromQString(line->Whole()) : Text();
}

Text StatusBarShownText(Gadget* window, Text* hover) {
  StatusLine* line = StatusLineOf(window, false);
  if (hover) *hover = line ? FromQString(line->toolTip()) : Text();
  return line && line->isVisible() ? FromQString(line->text()) : Text();
}

}  // namespace gui
