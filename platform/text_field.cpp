/*
 * Wraps either a one-line QLineEdit or a word-wrapping QPlainTextEdit behind TextField. The widget
 * is held in a QPointer, so every method reads null and does nothing once the host has deleted it.
 * A KeyGate event filter, owned by the Impl, turns each key press into a TypedKey and swallows it
 * when the program's filter refuses it. The User* methods feed synthetic key events and the
 * clipboard to the widget, so they pass through the same gate.
 */
#include "platform/text_field.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "platform/gui_control.h"

namespace {

// Both conversions copy UTF-16 code units one for one, so characters outside the basic plane stay
// as surrogate pairs.
QString ToQ(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
std::u16string FromQ(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

class KeyGate : public QObject {
 public:
  std::function<bool(const TypedKey&)> filter;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !filter) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The paste shortcut types nothing itself; what it inserts is the clipboard's.
    if (key->matches(QKeySequence::Paste)) return false;
    TypedKey typed;
    typed.is_return = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // A Return key carries no text. Any other key carries what it types, which is empty for keys
    // such as the arrows.
    if (!typed.is_return) typed.text = FromQ(key->text());
    // A refusing filter returns false here, so the event is consumed and the field never sees the
    // key.
    return !filter(typed);
  }
};

}  // namespace

struct TextField::Impl {
  QPointer<QLineEdit> line;
  QPointer<QPlainTextEdit> area;
  KeyGate gate;
  QWidget* widget() const { return line ? static_cast<QWidget*>(line.data()) : area.data(); }
};

TextField::TextField(Lines lines, int x, int y, int w, int h, gui::Gadget* parent, int point_size)
    : impl_(std::make_unique<Impl>()) {
  QWidget* host = gui::ChildArea(parent);
  if (lines == Lines::One) {
    impl_->line = new QLineEdit(host);
  } else {
    impl_->area = new QPlainTextEdit(host);
    impl_->area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  }
  QWidget* widget = impl_->widget();
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(point_size);
  widget->setFont(font);
  widget->setGeometry(x, y, w, h);
  // The gate lives inside Impl, so the destructor removes it from the widget before Impl goes.
  widget->installEventFilter(&impl_->gate);
  widget->hide();
}

TextField::~TextField() {
  // The host may have gone first and taken the widget with it; QPointer then reads null.
  if (QWidget* widget = impl_->widget()) {
    widget->removeEventFilter(&impl_->gate);
    delete widget;
  }
}

void TextField::SetKeyFilter(std::function<bool(const TypedKey&)> filter) {
  impl_->gate.filter = std::move(filter);
}

std::u16string TextField::GetText() const {
  if (impl_->line) return FromQ(impl_->line->text());
  if (impl_->area) return FromQ(impl_->area->toPlainText());
  return {};
}

void TextField::SetText(const std::u16string& text) {
  if (impl_->line) impl_->line->setText(ToQ(text));
  if (impl_->area) impl_->area->setPlainText(ToQ(text));
}

void TextField::Show() {
  if (QWidget* widget = impl_->widget()) widget->show();
}
void TextField::Hide() {
  if (QWidget* widget = impl_->widget()) widget->hide();
}
bool TextField::Hidden() const {
  QWidget* widget = impl_->widget();
  return !widget || widget->isHidden();
}
int TextField::X() const {
  return impl_->widget() ? impl_->widget()->x() : 0;
}
int TextField::Y() const {
  return impl_->widget() ? impl_->widget()->y() : 0;
}
int TextField::Width() const {
  return impl_->widget() ? impl_->widget()->width() : 0;
}
int TextField::Height() const {
  return impl_->widget() ? impl_->widget()->height() : 0;
}

// Activating the window first gives the focus somewhere to land when another window is active.
void TextField::UserClick() {
  if (QWidget* widget = impl_->widget()) {
    widget->window()->activateWindow();
    widget->setFocus(Qt::MouseFocusReason);
  }
}

namespace {

void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers mods, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(widget, &release);
}

}  // namespace

void TextField::UserType(const std::u16string& text) {
  QWidget* widget = impl_->widget();
  if (!widget) return;
  for (char16_t c : text) {
    // Each character is its own key press, so "\r\n" presses Return twice.
    if (c == u'\n' || c == u'\r') {
      SendKey(widget, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      continue;
    }
    const QChar ch(c);
    // Qt names letter and digit keys by their upper-case code, so 'a' is sent as Qt::Key_A with
    // the text "a". Other characters use their own code as the key.
    const int key = c == u'\t' ? Qt::Key_Tab : (ch.isLetterOrNumber() ? ch.toUpper().unicode() : c);
    SendKey(widget, key, Qt::NoModifier, QString(ch));
  }
}

void TextField::UserPaste(const std::u16string& text) {
  QWidget* widget = impl_->widget();
  if (!widget) return;
  // This overwrites the clipboard's previous contents. The paste shortcut passes KeyGate
  // untouched, so the filter never sees the pasted text.
  QGuiApplication::clipboard()->setText(ToQ(text));
  SendKey(widget, Qt::Key_V, Qt::ControlModifier, QString());
}
