// Labels: one line of plain text, optionally in a sunken frame (value read-outs).
#include <QFrame>
#include <QLabel>

#include "platform/gui.h"
#include "platform/gui_impl.h"

namespace gui {

Gadget* CreateLabel(const Text& text, int x, int y, int w, int h, Gadget* parent) {
  Gadget* g = NewGadget(GadgetKind::Label, parent);
  auto* label = new QLabel(ParentClient(parent));
  // Plain text keeps markup-like characters in the program's texts from being read as rich text.
  label->setTextFormat(Qt::PlainText);
  g->impl()->widget = label;
  label->setGeometry(x, y, w, h);
  label->show();
  Bind(g, label);
  SetTextAccess(
      g,
      [g](const QString& t) {
        // The widget is read through the QPointer on each call, so after the label is deleted the
        // text is neither set nor read.
        if (auto* l = qobject_cast<QLabel*>(g->impl()->widget.data())) l->setText(t);
      },
      [g] {
        auto* l = qobject_cast<QLabel*>(g->impl()->widget.data());
        return l ? l->text() : QString();
      });
  // Runs after the text access is set, because the creation text is shown through it.
  ShowCreationText(g, text);
  return g;
}

void SetLabelAlignment(Gadget* label, LabelAlign align, bool sunken) {
  auto* l = label ? qobject_cast<QLabel*>(label->impl()->widget.data()) : nullptr;
  if (!l) return;
  const Qt::Alignment across = align == LabelAlign::Left     ? Qt::AlignLeft
                               : align == LabelAlign::Center ? Qt::AlignHCenter
                                                             : Qt::AlignRight;
  // Vertical centring holds for every alignment; only the horizontal part follows align.
  l->setAlignment(across | Qt::AlignVCenter);
  l->setFrameStyle(sunken ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
}

}  // namespace gui
