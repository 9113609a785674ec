// What every gadget shares: the tree of gadgets, the registry of localised texts, shape, layout,
// visibility, focus and freeing, and the entry of the control families (platform/gui_control.h). The
// gadget families live in their own files: window.cpp, canvas_gadget.cpp, push_button.cpp,
// label.cpp, menu.cpp, and application.cpp for the application object and the timer.
#include "platform/gui.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLayout>
#include <algorithm>

#include "platform/draw.h"
#include "platform/gui_impl.h"

namespace gui {

namespace {

std::vector<Gadget*> g_gadgets;  // creation order; the registry walks it
QHash<const QObject*, Gadget*> g_by_widget;
std::function<bool()> g_localization_on;
std::function<Text(const Text&)> g_localize;

void ShowText(Gadget* g, const Text& text) {
  if (g->impl()->show_text) g->impl()->show_text(ToQString(text));
}

void ShowItem(Gadget* g, int index, const Text& text) {
  if (g->impl()->show_item) g->impl()->show_item(index, ToQString(text));
}

bool Localizing() {
  return g_localize && g_localization_on && g_localization_on();
}

// A new gadget shows its creation text localised and joins the registry while localisation is on.
void ApplyCreationText(Gadget* g, const Text& text) {
  auto* d = g->impl();
  if (Localizing()) {
    d->localized = true;
    d->token_text = text;
    ShowText(g, g_localize(text));
  } else {
    ShowText(g, text);
  }
}

}  // namespace

Gadget* FindGadget(const QObject* object) {
  return g_by_widget.value(object, nullptr);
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

QWidget* ParentClient(Gadget* parent) {
  if (!parent) return nullptr;
  if (parent->impl()->client) return parent->impl()->client;
  return parent->impl()->widget;
}

Gadget* WindowOf(Gadget* g) {
  while (g && g->kind() != GadgetKind::Window) g = g->impl()->parent;
  return g;
}

Gadget::Gadget(GadgetKind kind) : kind_(kind), impl_(std::make_unique<Impl>()) {}
Gadget::~Gadget() = default;

void SetLocalizer(std::function<bool()> localization_on, std::function<Text(const Text&)> localize) {
  g_localization_on = std::move(localization_on);
  g_localize = std::move(localize);
}

void RelocalizeGadgets() {
  if (!g_localize) return;
  for (Gadget* g : g_gadgets) {
    auto* d = g->impl();
    if (d->localized) ShowText(g, g_localize(d->token_text));
    for (std::size_t i = 0; i < d->item_tokens.size(); ++i)
      if (!d->item_tokens[i].empty()) ShowItem(g, static_cast<int>(i), g_localize(d->item_tokens[i]));
  }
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
  if (!gadget || !gadget->impl()->shown_text) return {};
  return FromQString(gadget->impl()->shown_text());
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

Gadget* ActiveGadget() {
  QWidget* key = QApplication::activeWindow();
  if (!key) return nullptr;
  // The focused widget may be an inner part of a control: the nearest gadget above it counts.
  for (QWidget* w = QApplication::focusWidget(); w && w->window() == key; w = w->parentWidget())
    if (Gadget* g = FindGadget(w)) return g;
  return FindGadget(key);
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

void SetItemAccess(Gadget* gadget, std::function<void(int, const QString&)> show_item) {
  if (gadget) gadget->impl()->show_item = std::move(show_item);
}

void ShowItemToken(Gadget* gadget, int index, const Text& token_text) {
  if (!gadget || index < 0) return;
  if (!Localizing()) {
    ShowItem(gadget, index, token_text);
    return;
  }
  auto& tokens = gadget->impl()->item_tokens;
  const auto at = static_cast<std::size_t>(index);
  if (tokens.size() <= at) tokens.resize(at + 1);
  tokens[at] = token_text;
  ShowItem(gadget, index, g_localize(token_text));
}

void SetControlState(Gadget* gadget, std::unique_ptr<ControlState> state) {
  if (gadget) gadget->impl()->state = std::move(state);
}

ControlState* GetControlState(Gadget* gadget) {
  return gadget ? gadget->impl()->state.get() : nullptr;
}

QString ToQString(const Text& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
Text FromQString(const QString& text) {
  return Text(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}
// Menus and buttons would take "&" as a mnemonic marker; the program's texts mean it literally.
QString LiteralButtonText(const Text& text) {
  return ToQString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace gui
