#pragma once
// Inside the gadget files of platform/ only (window, canvas, push button, label, menu, application,
// and gui.cpp with what every gadget shares): what a gadget holds of the toolkit, and the shared
// steps of making one. The families of their own files reach gadgets through platform/gui_control.h
// instead and never see this.
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gui.h"
#include "platform/gui_control.h"

class QAction;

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
  // Items of a list family in the registry: their token texts by item index, "" for an item shown
  // as given, and how the family shows an item's text.
  std::vector<Text> item_tokens;
  std::function<void(int, const QString&)> show_item;
  // Edge locks and the distances to the parent's right and bottom edges when they were set.
  bool lock_left = false, lock_right = false, lock_top = false, lock_bottom = false;
  int keep_right = 0, keep_bottom = 0, keep_width = 0, keep_height = 0;
  bool paint_requested = false;
  // Windows never shown yet: the client size asked for, which the first show keeps.
  QSize unshown_client;
  // How the gadget shows a text and reads back what it shows (each family sets its own).
  std::function<void(const QString&)> show_text;
  std::function<QString()> shown_text;
  std::unique_ptr<ControlState> state;
};

// A gadget of the kind under its parent, entered in creation order (the registry walks it).
Gadget* NewGadget(GadgetKind kind, Gadget* parent);
// Lets ActiveGadget and FreeGadget find the gadget by its toolkit object.
void Bind(Gadget* g, QObject* object);
Gadget* FindGadget(const QObject* object);
// Where the parent's children go: a window's client area, else the parent's own widget.
QWidget* ParentClient(Gadget* parent);
// The window the gadget sits in (the gadget itself for a window); nullptr for a free gadget.
Gadget* WindowOf(Gadget* g);
// The extra width and height that menu bar, status bar and frame add around a window's client area.
QSize ClientExtra(Gadget* window);
// Positions a child inside its parent's client area of the size given, keeping its locked edges.
void ApplyLocks(Gadget* child, int parent_w, int parent_h);

}  // namespace gui
