/*
 * Creates panels in three styles on Qt frames and group boxes, and shows cached PNG pictures in
 * them. Each panel gadget carries a PanelImpl as its control state, where SetPanelPicture keeps a
 * label made on first use and the last picture set; pictures come from LoadPicture, which decodes
 * a data file once per name.
 */
#include "platform/panel.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <map>
#include <string>

#include "platform/gl_frame.h"
#include "platform/gui_control.h"

namespace gui {

// Wraps the QPixmap so the header can name pictures without Qt types.
struct Picture {
  QPixmap pixmap;
};

namespace {

struct PanelImpl : ControlState {
  QLabel* picture_view = nullptr;
  const Picture* picture = nullptr;
};

}  // namespace

Gadget* CreatePanel(const Text& title, int x, int y, int w, int h, Gadget* parent, PanelStyle style) {
  if (style == PanelStyle::GroupBox) {
    auto* box = new QGroupBox;
    Gadget* g = AdoptControl(GadgetKind::Panel, box, parent, x, y, w, h);
    // Children sit under the title, as the caller's coordinates assume.
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    layout->addWidget(inner);
    // Children go into the inner widget, laid out below the title, rather than into the box
    // itself.
    SetChildArea(g, inner);
    // Routes the gadget's text to the box title, so ShowCreationText and later text calls reach
    // it.
    SetTextAccess(
        g, [box](const QString& t) { box->setTitle(t); }, [box] { return box->title(); });
    ShowCreationText(g, title);
    SetControlState(g, std::make_unique<PanelImpl>());
    return g;
  }
  auto* frame = new QFrame;
  // Plain keeps QFrame's default, which draws no frame.
  if (style == PanelStyle::Bordered) frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  Gadget* g = AdoptControl(GadgetKind::Panel, frame, parent, x, y, w, h);
  SetControlState(g, std::make_unique<PanelImpl>());
  return g;
}

void SetPanelPicture(Gadget* panel, const Picture* picture) {
  auto* impl = StateOf<PanelImpl>(panel);
  if (!impl) return;
  if (!impl->picture_view) {
    impl->picture_view = new QLabel(ChildArea(panel));
    impl->picture_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Sized to the panel's widget as it is now; the size is fixed from then on.
    impl->picture_view->setGeometry(0, 0, ControlWidget(panel)->width(), ControlWidget(panel)->height());
    impl->picture_view->show();
  }
  impl->picture = picture;
  // Null sets an empty pixmap, clearing what was shown.
  impl->picture_view->setPixmap(picture ? picture->pixmap : QPixmap());
}

const Picture* PanelPicture(Gadget* panel) {
  auto* impl = StateOf<PanelImpl>(panel);
  return impl ? impl->picture : nullptr;
}

const Picture* LoadPicture(const Text& name) {
  // Every opening of a dialog asks again; one copy per name serves them all.
  static std::map<Text, const Picture*> loaded;
  // Only successful loads are cached; a name that fails is read and decoded again on every call.
  if (auto it = loaded.find(name); it != loaded.end()) return it->second;
  std::string bytes;
  if (!ReadDataFile(name, bytes)) return nullptr;
  QPixmap pixmap;
  if (!pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()),
                           "PNG"))
    return nullptr;
  // The Picture is never deleted, so pointers handed out stay valid for the run.
  return loaded[name] = new Picture{pixmap};
}

int PictureWidth(const Picture* picture) {
  return picture ? picture->pixmap.width() : 0;
}
int PictureHeight(const Picture* picture) {
  return picture ? picture->pixmap.height() : 0;
}

}  // namespace gui
