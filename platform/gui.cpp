#include "platform/gui.h"

#include "platform/gui_control.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/canvas_widget.h"
#include "platform/draw.h"

namespace gui {

struct Gadget::Impl {
  QPointer<QWidget> widget;   // windows: the top-level widget; controls: the control
  QWidget* client = nullptr;  // windows: the client area that holds the children
  QMenuBar* menubar = nullptr;
  QAction* action = nullptr;  // menu items
  QMenu* menu = nullptr;      // menus that hold items (bar menus and submenus)
  QTimer* timer = nullptr;
  ::Canvas* graphics = nullptr;
  Gadget* parent = nullptr;
  std::vector<Gadget*> children;
  int menu_id = 0;
  bool separator = false;
  bool menu_root = false;
  // The registry of localised gadgets: the token text the gadget was created with.
  bool localized = false;
  Text token_text;
  // Edge locks and the distances to the parent's right and bottom edges when they were set.
  bool lock_left = false, lock_right = false, lock_top = false, lock_bottom = false;
  int keep_right = 0, keep_bottom = 0, keep_width = 0, keep_height = 0;
  bool paint_requested = false;
  // Windows never shown yet: the client size asked for, which the first show keeps.
  QSize unshown_client;
  // Controls of the family files (platform/gui_control.h).
  std::function<void(const QString&)> show_text;
  std::function<QString()> shown_text;
  std::unique_ptr<ControlState> state;
};

namespace {

// Never destroyed: at process exit Qt's own globals are already gone, and the program ends with
// _exit anyway.
QApplication* g_app = nullptr;
std::vector<Gadget*> g_gadgets;  // creation order; the registry walks it
QHash<const QObject*, Gadget*> g_by_widget;
std::function<bool()> g_localization_on;
std::function<Text(const Text&)> g_localize;

QString ToQ(const Text& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
Text FromQ(const QString& s) {
  return Text(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}
// Menus and buttons would take "&" as a mnemonic marker; the program's texts mean it literally.
QString Literal(const Text& text) {
  return ToQ(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

Gadget* FindGadget(const QObject* object) {
  return g_by_widget.value(object, nullptr);
}

void ShowText(Gadget* g, const Text& text) {
  auto* d = g->impl();
  switch (g->kind()) {
    case GadgetKind::Window:
      if (d->widget) d->widget->setWindowTitle(ToQ(text));
      break;
    case GadgetKind::Button:
      if (auto* b = qobject_cast<QPushButton*>(d->widget.data())) b->setText(Literal(text));
      break;
    case GadgetKind::Label:
      if (auto* l = qobject_cast<QLabel*>(d->widget.data())) l->setText(ToQ(text));
      break;
    case GadgetKind::Menu:
      if (d->action) d->action->setText(Literal(text));
      if (d->menu && !d->action) d->menu->setTitle(Literal(text));
      break;
    default:
      if (d->show_text) d->show_text(ToQ(text));
      break;
  }
}

// A new gadget shows its creation text localised and joins the registry while localisation is on.
void ApplyCreationText(Gadget* g, const Text& text) {
  auto* d = g->impl();
  if (g_localize && g_localization_on && g_localization_on()) {
    d->localized = true;
    d->token_text = text;
    ShowText(g, g_localize(text));
  } else {
    ShowText(g, text);
  }
}

Gadget* NewGadget(GadgetKind kind, Gadget* parent) {
  auto* g = new Gadget(kind);
  g->impl()->parent = parent;
  if (parent) parent->impl()->children.push_back(g);
  g_gadgets.push_back(g);
  return g;
}

void Bind(Gadget* g, QObject* object) {
  g_by_widget.insert(object, g);
}

// Positions a child inside its parent's client area and, with locked edges, keeps it there.
void ApplyLocks(Gadget* child, int parent_w, int parent_h) {
  auto* d = child->impl();
  if (!d->widget) return;
  QRect r = d->widget->geometry();
  int x = r.x(), y = r.y(), w = r.width(), h = r.height();
  if (d->lock_right) {
    if (d->lock_left)
      w = parent_w - d->keep_right - x;
    else
      x = parent_w - d->keep_right - w;
  }
  if (d->lock_bottom) {
    if (d->lock_top)
      h = parent_h - d->keep_bottom - y;
    else
      y = parent_h - d->keep_bottom - h;
  }
  d->widget->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
}

class ClientArea : public QWidget {
 public:
  ClientArea(Gadget* window, QWidget* parent) : QWidget(parent), window_(window) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    for (Gadget* child : window_->impl()->children)
      if (child->kind() != GadgetKind::Menu) ApplyLocks(child, width(), height());
  }

 private:
  Gadget* window_;
};

class WindowWidget : public QMainWindow {
 public:
  WindowWidget(Gadget* g, QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags), g_(g) {}

 protected:
  // The close box only asks; the program decides what closing means.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    PostEvent({EventKind::WindowClose, g_});
  }
  void resizeEvent(QResizeEvent* event) override {
    QMainWindow::resizeEvent(event);
    PostEvent({EventKind::WindowResize, g_});
  }
  void moveEvent(QMoveEvent* event) override {
    QMainWindow::moveEvent(event);
    PostEvent({EventKind::WindowMove, g_});
  }

 private:
  Gadget* g_;
};

// Presses a window's default button when a Return reaches the window itself.
class ReturnPresses : public QObject {
 public:
  explicit ReturnPresses(QPushButton* button) : QObject(button), button_(button) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || watched != button_->window()) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (button_->isVisible() && button_->isEnabled()) button_->click();
    return true;
  }

 private:
  QPushButton* button_;
};

// Catches the platform's quit command before QGuiApplication closes the windows on its own.
class QuitFilter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::Quit) {
      PostEvent({EventKind::AppQuit});
      return true;
    }
    return false;
  }
};

QWidget* ParentClient(Gadget* parent) {
  if (!parent) return nullptr;
  if (parent->impl()->client) return parent->impl()->client;
  return parent->impl()->widget;
}

// The extra height and width that menu bar, status bar and frame add around the client area.
QSize ClientExtra(Gadget* window) {
  auto* d = window->impl();
  if (auto* layout = d->widget->layout()) layout->activate();
  QSize outer = d->widget->size();
  QSize inner = d->client->size();
  return outer - inner;
}

Gadget* WindowOf(Gadget* g) {
  while (g && g->kind() != GadgetKind::Window) g = g->impl()->parent;
  return g;
}

}  // namespace

Gadget::Gadget(GadgetKind kind) : kind_(kind), impl_(new Impl) {}
Gadget::~Gadget() {
  delete impl_;
}

void SetLocalizer(std::function<bool()> localization_on, std::function<Text(const Text&)> localize) {
  g_localization_on = std::move(localization_on);
  g_localize = std::move(localize);
}

void RelocalizeGadgets() {
  if (!g_localize) return;
  for (Gadget* g : g_gadgets)
    if (g->impl()->localized) ShowText(g, g_localize(g->impl()->token_text));
}

void StartApplication(const Text& title) {
  if (g_app) return;
  // The web view of the info pages cannot run its sandbox as root.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  // The canvases and the later web view share GL resources.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  PrepareCanvasSupport();
  // The program takes no arguments; Qt gets none of the command line either.
  static int argc = 1;
  static char name[] = "kelvo";
  static char* argv[] = {name, nullptr};
  g_app = new QApplication(argc, argv);
  QApplication::setApplicationName(ToQ(title));
  QApplication::setQuitOnLastWindowClosed(false);
  qApp->installEventFilter(new QuitFilter);
}

bool ApplicationStarted() {
  return g_app != nullptr;
}

Gadget* CreateWindow(const Text& text, int x, int y, int w, int h, Gadget* parent, int style) {
  Gadget* g = NewGadget(GadgetKind::Window, parent);
  auto* d = g->impl();
  Qt::WindowFlags flags = (style & kToolWindow) ? Qt::Tool : Qt::Window;
  if (style & kTitleBar) flags |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
  if ((style & kTitleBar) && (style & kResizable)) flags |= Qt::WindowMinMaxButtonsHint;
  QWidget* parent_widget = parent ? parent->impl()->widget.data() : nullptr;
  auto* window = new WindowWidget(g, parent_widget, flags);
  d->widget = window;
  d->client = new ClientArea(g, window);
  window->setCentralWidget(d->client);
  if (style & kMenuBar) d->menubar = window->menuBar();
  if (style & kStatusBar) window->statusBar();
  Bind(g, window);
  ApplyCreationText(g, text);

  QSize extra = ClientExtra(g);
  window->resize(w + extra.width(), h + extra.height());
  // A hidden window lays out its client area only when shown: gadgets anchored in it before that would
  // keep their distances to the default size's edges and grow by the difference once it shows (a
  // canvas's framebuffers with them). The client area takes its size now; the first show makes room
  // for the bars as they are by then (see ShowGadget).
  d->client->resize(w, h);
  d->unshown_client = QSize(w, h);
  if (!(style & kResizable)) window->setFixedSize(window->size());
  if (style & kCenter) {
    QRect area = parent_widget ? parent_widget->frameGeometry() : window->screen()->geometry();
    x = area.x() + (area.width() - window->width()) / 2;
    y = area.y() + (area.height() - window->height()) / 2;
  }
  window->move(x, y);
  if (!(style & kHidden)) ShowGadget(g);
  return g;
}

Gadget* CreateCanvas(int x, int y, int w, int h, Gadget* parent) {
  Gadget* g = NewGadget(GadgetKind::Canvas, parent);
  auto* d = g->impl();
  auto* widget = new GlCanvas(ParentClient(parent));
  d->widget = widget;
  d->graphics = widget->canvas();
  widget->setGeometry(x, y, w, h);
  widget->show();
  Bind(g, widget);
  // The replayed frame has the old size; a canvas of a new size asks to be drawn anew.
  widget->on_resize = [g](int, int) { RedrawGadget(g); };
  SetCanvasMouseHandler(d->graphics, [g](const CanvasMouseEvent& m) {
    Event e;
    e.source = g;
    e.data = m.button;
    e.x = m.x;
    e.y = m.y;
    switch (m.kind) {
      case CanvasMouseEvent::Kind::Press:
        e.kind = EventKind::MouseDown;
        break;
      case CanvasMouseEvent::Kind::Release:
        e.kind = EventKind::MouseUp;
        break;
      case CanvasMouseEvent::Kind::Move:
        e.kind = EventKind::MouseMove;
        break;
    }
    PostEvent(e);
  });
  return g;
}

Gadget* CreateButton(const Text& text, int x, int y, int w, int h, Gadget* parent) {
  Gadget* g = NewGadget(GadgetKind::Button, parent);
  auto* button = new QPushButton(ParentClient(parent));
  g->impl()->widget = button;
  button->setGeometry(x, y, w, h);
  button->show();
  Bind(g, button);
  QObject::connect(button, &QPushButton::clicked, [g] { PostEvent({EventKind::ControlAction, g}); });
  ApplyCreationText(g, text);
  return g;
}

Gadget* CreateLabel(const Text& text, int x, int y, int w, int h, Gadget* parent) {
  Gadget* g = NewGadget(GadgetKind::Label, parent);
  auto* label = new QLabel(ParentClient(parent));
  label->setTextFormat(Qt::PlainText);
  g->impl()->widget = label;
  label->setGeometry(x, y, w, h);
  label->show();
  Bind(g, label);
  ApplyCreationText(g, text);
  return g;
}

void FreeGadget(Gadget* gadget) {
  if (!gadget) return;
  auto* d = gadget->impl();
  for (Gadget* child : std::vector<Gadget*>(d->children)) FreeGadget(child);
  if (d->parent) std::erase(d->parent->impl()->children, gadget);
  std::erase(g_gadgets, gadget);
  // An event already queued from this gadget would name a freed object.
  DropEventsFrom(gadget);
  d->state.reset();
  if (d->timer) {
    g_by_widget.remove(d->timer);
    delete d->timer;
  }
  if (d->action) {
    g_by_widget.remove(d->action);
    delete d->action;
  }
  if (d->menu) {
    g_by_widget.remove(d->menu);
    delete d->menu;
  }
  if (d->widget) {
    g_by_widget.remove(d->widget.data());
    if (d->graphics) SetCanvasMouseHandler(d->graphics, nullptr);
    if (CurrentGraphics() == d->graphics && d->graphics) SetGraphics(nullptr);
    delete d->widget.data();
  }
  delete gadget;
}

::Canvas* CanvasGraphics(Gadget* canvas) {
  return canvas && canvas->kind() == GadgetKind::Canvas ? canvas->impl()->graphics : nullptr;
}

Gadget* GadgetParent(Gadget* gadget) {
  return gadget ? gadget->impl()->parent : nullptr;
}

void SetGadgetText(Gadget* gadget, const Text& text) {
  if (!gadget) return;
  gadget->impl()->localized = false;
  gadget->impl()->token_text.clear();
  ShowText(gadget, text);
}

Text GadgetText(Gadget* gadget) {
  if (!gadget) return {};
  auto* d = gadget->impl();
  QString s;
  switch (gadget->kind()) {
    case GadgetKind::Window:
      if (d->widget) s = d->widget->windowTitle();
      break;
    case GadgetKind::Button:
      if (auto* b = qobject_cast<QPushButton*>(d->widget.data())) s = b->text().replace("&&", "&");
      break;
    case GadgetKind::Label:
      if (auto* l = qobject_cast<QLabel*>(d->widget.data())) s = l->text();
      break;
    case GadgetKind::Menu:
      if (d->action)
        s = d->action->text().replace("&&", "&");
      else if (d->menu)
        s = d->menu->title().replace("&&", "&");
      break;
    default:
      if (d->shown_text) s = d->shown_text();
      break;
  }
  return FromQ(s);
}

bool GadgetLocalized(Gadget* gadget) {
  return gadget && gadget->impl()->localized;
}

void SetGadgetShape(Gadget* gadget, int x, int y, int w, int h) {
  if (!gadget || !gadget->impl()->widget) return;
  auto* d = gadget->impl();
  if (gadget->kind() == GadgetKind::Window) {
    QSize extra = ClientExtra(gadget);
    d->widget->move(x, y);
    d->widget->resize(w + extra.width(), h + extra.height());
    if (d->unshown_client.isValid()) {
      d->client->resize(w, h);
      d->unshown_client = QSize(w, h);
    }
    return;
  }
  d->widget->setGeometry(x, y, w, h);
  if (d->lock_right || d->lock_bottom)
    SetGadgetLayout(gadget, d->lock_left, d->lock_right, d->lock_top, d->lock_bottom);
}

int GadgetX(Gadget* gadget) {
  return gadget && gadget->impl()->widget ? gadget->impl()->widget->x() : 0;
}
int GadgetY(Gadget* gadget) {
  return gadget && gadget->impl()->widget ? gadget->impl()->widget->y() : 0;
}
int GadgetWidth(Gadget* gadget) {
  if (!gadget || !gadget->impl()->widget) return 0;
  auto* d = gadget->impl();
  return gadget->kind() == GadgetKind::Window ? d->client->width() : d->widget->width();
}
int GadgetHeight(Gadget* gadget) {
  if (!gadget || !gadget->impl()->widget) return 0;
  auto* d = gadget->impl();
  return gadget->kind() == GadgetKind::Window ? d->client->height() : d->widget->height();
}

void SetWindowBackground(Gadget* window, int r, int g, int b) {
  if (!window || window->kind() != GadgetKind::Window || !window->impl()->client) return;
  QWidget* area = window->impl()->client;
  QPalette palette = area->palette();
  palette.setColor(QPalette::Window,
                   QColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)));
  area->setPalette(palette);
  area->setAutoFillBackground(true);
}

void SetGadgetLayout(Gadget* gadget, bool left, bool right, bool top, bool bottom) {
  if (!gadget || !gadget->impl()->widget) return;
  auto* d = gadget->impl();
  d->lock_left = left;
  d->lock_right = right;
  d->lock_top = top;
  d->lock_bottom = bottom;
  QWidget* area = d->widget->parentWidget();
  if (!area) return;
  QRect r = d->widget->geometry();
  d->keep_right = area->width() - r.right() - 1;
  d->keep_bottom = area->height() - r.bottom() - 1;
}

void ShowGadget(Gadget* gadget) {
  if (!gadget) return;
  auto* d = gadget->impl();
  if (gadget->kind() == GadgetKind::Menu) {
    if (d->action) d->action->setVisible(true);
    return;
  }
  if (!d->widget) return;
  if (gadget->kind() == GadgetKind::Window && d->unshown_client.isValid()) {
    // Menus put in while the window was hidden take their room now, outside the client area.
    const QSize client = d->unshown_client;
    d->unshown_client = QSize();
    if (auto* layout = d->widget->layout()) layout->invalidate();
    const QSize outer = client + ClientExtra(gadget);
    if (d->widget->minimumSize() == d->widget->maximumSize())
      d->widget->setFixedSize(outer);
    else
      d->widget->resize(outer);
    d->client->resize(client);
  }
  d->widget->show();
  if (gadget->kind() == GadgetKind::Window) {
    // Without a window manager nothing activates a window that appears; the program routes by the
    // active window, so a window it opens becomes the active one here.
    d->widget->raise();
    d->widget->activateWindow();
  }
}

void HideGadget(Gadget* gadget) {
  if (!gadget) return;
  auto* d = gadget->impl();
  if (gadget->kind() == GadgetKind::Menu) {
    if (d->action) d->action->setVisible(false);
    return;
  }
  if (!d->widget) return;
  bool was_active = gadget->kind() == GadgetKind::Window && d->widget->isActiveWindow();
  d->widget->hide();
  // A desktop hands the focus back to the window below; do the same for the parent window.
  if (was_active) {
    Gadget* back = WindowOf(d->parent);
    if (back && back->impl()->widget && back->impl()->widget->isVisible())
      back->impl()->widget->activateWindow();
  }
}

bool GadgetHidden(Gadget* gadget) {
  if (!gadget) return true;
  auto* d = gadget->impl();
  if (gadget->kind() == GadgetKind::Menu) return d->action ? !d->action->isVisible() : false;
  return !d->widget || !d->widget->isVisible();
}

static void SetEnabled(Gadget* gadget, bool on) {
  if (!gadget) return;
  auto* d = gadget->impl();
  if (gadget->kind() == GadgetKind::Menu) {
    if (d->action)
      d->action->setEnabled(on);
    else if (d->menu)
      d->menu->setEnabled(on);
    return;
  }
  if (d->timer) return;
  // Qt would disable a window's child windows with it: a dialog opened over a disabled main window
  // must stay usable, so a window disables its own client area and menu bar only.
  if (gadget->kind() == GadgetKind::Window && d->client) {
    d->client->setEnabled(on);
    if (d->menubar) d->menubar->setEnabled(on);
    return;
  }
  if (d->widget) d->widget->setEnabled(on);
}

void EnableGadget(Gadget* gadget) {
  SetEnabled(gadget, true);
}
void DisableGadget(Gadget* gadget) {
  SetEnabled(gadget, false);
}
bool GadgetDisabled(Gadget* gadget) {
  if (!gadget) return false;
  auto* d = gadget->impl();
  if (gadget->kind() == GadgetKind::Menu) {
    if (d->action) return !d->action->isEnabled();
    return d->menu ? !d->menu->isEnabled() : false;
  }
  if (gadget->kind() == GadgetKind::Window && d->client) return !d->client->isEnabled();
  return d->widget && !d->widget->isEnabled();
}

void UserHoverMenu(Gadget* menu) {
  if (!menu || !menu->impl()->action) return;
  Gadget* window = menu;
  while (window && window->kind() != GadgetKind::Window) window = window->impl()->parent;
  if (window && window->impl()->widget) menu->impl()->action->showStatusText(window->impl()->widget.data());
}

void ActivateGadget(Gadget* gadget) {
  if (!gadget || !gadget->impl()->widget) return;
  auto* w = gadget->impl()->widget.data();
  if (gadget->kind() == GadgetKind::Window) {
    w->raise();
    w->activateWindow();
  } else {
    w->window()->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
  }
}

void RedrawGadget(Gadget* gadget) {
  if (!gadget || gadget->kind() != GadgetKind::Canvas || gadget->impl()->paint_requested) return;
  gadget->impl()->paint_requested = true;
  // Delivered through the toolkit's queue, as a paint request of the window system would be.
  QPointer<QWidget> alive = gadget->impl()->widget;
  QMetaObject::invokeMethod(
      qApp,
      [gadget, alive] {
        if (!alive) return;
        gadget->impl()->paint_requested = false;
        PostEvent({EventKind::GadgetPaint, gadget});
      },
      Qt::QueuedConnection);
}

Gadget* ActiveGadget() {
  QWidget* key = QApplication::activeWindow();
  if (!key) return nullptr;
  // The focused widget may be an inner part of a control: the nearest gadget above it counts.
  for (QWidget* w = QApplication::focusWidget(); w && w->window() == key; w = w->parentWidget())
    if (Gadget* g = FindGadget(w)) return g;
  return FindGadget(key);
}

bool OpenInBrowser(const std::string& address) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

void SetLabelAlignment(Gadget* label, LabelAlign align, bool sunken) {
  auto* l = label ? qobject_cast<QLabel*>(label->impl()->widget.data()) : nullptr;
  if (!l) return;
  const Qt::Alignment across = align == LabelAlign::Left     ? Qt::AlignLeft
                               : align == LabelAlign::Center ? Qt::AlignHCenter
                                                             : Qt::AlignRight;
  l->setAlignment(across | Qt::AlignVCenter);
  l->setFrameStyle(sunken ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
}

void SetDefaultButton(Gadget* button) {
  auto* b = button ? qobject_cast<QPushButton*>(button->impl()->widget.data()) : nullptr;
  if (!b) return;
  b->setDefault(true);
  // Only a dialog class presses its default button on Return; the program's windows are not dialogs.
  // A Return that no control of the window took rises to the window and lands here.
  b->window()->installEventFilter(new ReturnPresses(b));
}

int DesktopWidth() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().width() : 0;
}
int DesktopHeight() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : 0;
}

// --- Menus ---------------------------------------------------------------------------------------

Gadget* WindowMenu(Gadget* window) {
  if (!window || !window->impl()->menubar) return nullptr;
  for (Gadget* child : window->impl()->children)
    if (child->impl()->menu_root) return child;
  Gadget* root = NewGadget(GadgetKind::Menu, window);
  root->impl()->menu_root = true;
  return root;
}

Gadget* CreateMenu(const Text& text, int id, Gadget* parent) {
  if (!parent || parent->kind() != GadgetKind::Menu) return nullptr;
  Gadget* g = NewGadget(GadgetKind::Menu, parent);
  auto* d = g->impl();
  d->menu_id = id;
  auto* pd = parent->impl();
  if (pd->menu_root) {
    // A menu of the bar always opens a list of items.
    QMenuBar* bar = WindowOf(parent)->impl()->menubar;
    d->menu = new QMenu(bar);
    bar->addMenu(d->menu);
    Bind(g, d->menu);
    ApplyCreationText(g, text);
    return g;
  }
  // The parent item gets a list of its own when its first item arrives.
  if (!pd->menu) {
    QWidget* owner = WindowOf(parent)->impl()->widget;
    pd->menu = new QMenu(owner);
    if (pd->action) pd->action->setMenu(pd->menu);
    Bind(parent, pd->menu);
  }
  if (text.empty()) {
    d->separator = true;
    d->action = pd->menu->addSeparator();
    Bind(g, d->action);
    return g;
  }
  d->action = pd->menu->addAction(QString());
  Bind(g, d->action);
  QObject::connect(d->action, &QAction::triggered, [g] {
    auto* gd = g->impl();
    if (gd->menu || gd->separator || gd->menu_id == 0) return;
    PostEvent({EventKind::MenuAction, g, gd->menu_id});
  });
  ApplyCreationText(g, text);
  return g;
}

void UpdateWindowMenu(Gadget* window) {
  if (window && window->impl()->menubar) window->impl()->menubar->update();
}

int MenuId(Gadget* menu) {
  return menu ? menu->impl()->menu_id : 0;
}
std::vector<Gadget*> MenuChildren(Gadget* menu) {
  std::vector<Gadget*> items;
  if (!menu) return items;
  for (Gadget* child : menu->impl()->children)
    if (child->kind() == GadgetKind::Menu) items.push_back(child);
  return items;
}
bool MenuIsSeparator(Gadget* menu) {
  return menu && menu->impl()->separator;
}
bool MenuIsSubmenu(Gadget* menu) {
  return menu && menu->impl()->menu != nullptr && !menu->impl()->menu_root;
}

// --- Timer ---------------------------------------------------------------------------------------

Gadget* CreateTimer(double hz) {
  Gadget* g = NewGadget(GadgetKind::Timer, nullptr);
  auto* timer = new QTimer;
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(static_cast<int>(std::lround(1000.0 / hz)));
  QObject::connect(timer, &QTimer::timeout, [g] { PostEvent({EventKind::Timer, g}); });
  g->impl()->timer = timer;
  Bind(g, timer);
  timer->start();
  return g;
}

// --- Driving the toolkit ---------------------------------------------------------------------

void ChooseMenu(Gadget* menu) {
  if (!menu || !menu->impl()->action) return;
  // A click cannot reach an item that is disabled, or that sits in a disabled menu or window.
  for (Gadget* g = menu; g; g = g->impl()->parent)
    if (GadgetDisabled(g)) return;
  menu->impl()->action->trigger();
}

void PressButton(Gadget* button) {
  if (auto* b = button ? qobject_cast<QPushButton*>(button->impl()->widget.data()) : nullptr) b->click();
}

void CloseWindowBox(Gadget* window) {
  if (window && window->impl()->widget) window->impl()->widget->close();
}

void RequestApplicationQuit() {
  QEvent quit(QEvent::Quit);
  QCoreApplication::sendEvent(qApp, &quit);
}

void UserMouse(Gadget* canvas, MouseAction action, int button, int x, int y) {
  if (!canvas || !canvas->impl()->widget) return;
  QWidget* widget = canvas->impl()->widget;
  Qt::MouseButton which = button == 1   ? Qt::LeftButton
                          : button == 2 ? Qt::RightButton
                          : button == 3 ? Qt::MiddleButton
                                        : Qt::NoButton;
  QEvent::Type type = action == MouseAction::Press     ? QEvent::MouseButtonPress
                      : action == MouseAction::Release ? QEvent::MouseButtonRelease
                                                       : QEvent::MouseMove;
  QPointF local(x, y);
  Qt::MouseButtons held = action == MouseAction::Press ? Qt::MouseButtons(which) : Qt::NoButton;
  QMouseEvent event(type, local, widget->mapToGlobal(local),
                    action == MouseAction::Move ? Qt::NoButton : which, held, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

void UserResizeWindow(Gadget* window, int w, int h) {
  if (!window || !window->impl()->widget) return;
  QSize extra = ClientExtra(window);
  window->impl()->widget->resize(w + extra.width(), h + extra.height());
}

void UserPressReturn(Gadget* gadget) {
  if (!gadget || !gadget->impl()->widget) return;
  QWidget* window = gadget->impl()->widget->window();
  QWidget* focus = QApplication::focusWidget();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // As the window system delivers it: to the focused control, rising to its parents unless taken.
  QCoreApplication::sendEvent(focus && focus->window() == window ? focus : window, &key);
}

// --- Control families (platform/gui_control.h) -----------------------------------------------

Gadget* EnterControl(GadgetKind kind, QWidget* widget, Gadget* parent) {
  Gadget* g = NewGadget(kind, parent);
  g->impl()->widget = widget;
  Bind(g, widget);
  return g;
}

Gadget* AdoptControl(GadgetKind kind, QWidget* widget, Gadget* parent, int x, int y, int w, int h) {
  Gadget* g = EnterControl(kind, widget, parent);
  widget->setParent(ParentClient(parent));
  widget->setGeometry(x, y, w, h);
  widget->setFixedSize(w, h);
  widget->show();
  return g;
}

QWidget* ControlWidget(Gadget* gadget) {
  return gadget ? gadget->impl()->widget.data() : nullptr;
}

QWidget* ChildArea(Gadget* gadget) {
  return ParentClient(gadget);
}

void SetChildArea(Gadget* gadget, QWidget* area) {
  if (gadget) gadget->impl()->client = area;
}

void SetTextAccess(Gadget* gadget, std::function<void(const QString&)> show, std::function<QString()> shown) {
  if (!gadget) return;
  gadget->impl()->show_text = std::move(show);
  gadget->impl()->shown_text = std::move(shown);
}

void ShowCreationText(Gadget* gadget, const Text& text) {
  if (gadget) ApplyCreationText(gadget, text);
}

void SetControlState(Gadget* gadget, std::unique_ptr<ControlState> state) {
  if (gadget) gadget->impl()->state = std::move(state);
}

ControlState* GetControlState(Gadget* gadget) {
  return gadget ? gadget->impl()->state.get() : nullptr;
}

QString ToQString(const Text& text) {
  return ToQ(text);
}
Text FromQString(const QString& text) {
  return FromQ(text);
}
QString LiteralButtonText(const Text& text) {
  return Literal(text);
}

}  // namespace gui
