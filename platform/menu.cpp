// Menus: the menu bar of a window, its menus, their items, separators and submenus.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/gui.h"
#include "platform/gui_impl.h"

namespace gui {

namespace {

// Menu texts would take "&" as a mnemonic marker; the program's texts mean it literally. An item
// shows its text on its action (also once it holds a submenu), a menu of the bar as its title.
void SetMenuTextAccess(Gadget* g) {
  SetTextAccess(
      g,
      [g](const QString& t) {
        auto* d = g->impl();
        const QString literal = QString(t).replace(QLatin1Char('&'), QLatin1String("&&"));
        if (d->action) d->action->setText(literal);
        if (d->menu && !d->action) d->menu->setTitle(literal);
      },
      [g] {
        auto* d = g->impl();
        if (d->action) return d->action->text().replace("&&", "&");
        if (d->menu) return d->menu->title().replace("&&", "&");
        return QString();
      });
}

}  // namespace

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
  SetMenuTextAccess(g);
  d->menu_id = id;
  auto* pd = parent->impl();
  if (pd->menu_root) {
    // A menu of the bar always opens a list of items.
    QMenuBar* bar = WindowOf(parent)->impl()->menubar;
    d->menu = new QMenu(bar);
    bar->addMenu(d->menu);
    Bind(g, d->menu);
    ShowCreationText(g, text);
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
  ShowCreationText(g, text);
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

void ChooseMenu(Gadget* menu) {
  if (!menu || !menu->impl()->action) return;
  // A click cannot reach an item that is disabled, or that sits in a disabled menu or window.
  for (Gadget* g = menu; g; g = g->impl()->parent)
    if (GadgetDisabled(g)) return;
  menu->impl()->action->trigger();
}

void UserHoverMenu(Gadget* menu) {
  if (!menu || !menu->impl()->action) return;
  Gadget* window = menu;
  while (window && window->kind() != GadgetKind::Window) window = window->impl()->parent;
  if (window && window->impl()->widget) menu->impl()->action->showStatusText(window->impl()->widget.data());
}

}  // namespace gui
