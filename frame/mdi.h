#pragma once
// The main window: title, menu bar (File, Theme, Options), an empty status bar and the canvas of the
// playing field; which of the program's windows is active, and the end of the program.
#include <array>
#include <initializer_list>

#include "platform/gui.h"

struct MDI {
  static constexpr int MENU_FILE = 1;
  static constexpr int MENU_SPIEL = 2;
  static constexpr int MENU_OPTI = 5;
  static constexpr int MENU_OPEN = 10;
  static constexpr int MENU_CREATE = 11;
  static constexpr int MENU_EXIT = 15;
  static constexpr int MENU_GRUPPE_INTERVALL = 20;
  static constexpr int MENU_INTERVALL = 21;
  static constexpr int MENU_WIS_INTERVALL = 22;
  static constexpr int MENU_GRUPPE_AKKORD = 30;
  static constexpr int MENU_AKKORD = 31;
  static constexpr int MENU_WIS_AKKORD = 32;
  static constexpr int MENU_MELODIE = 40;
  static constexpr int MENU_INTERNET = 50;
  static constexpr int MENU_ABOUT = 51;
  static constexpr int MENU_HELP = 52;
  static constexpr int MENU_PARA = 54;

  // Client size at creation.
  static inline int WindowBreite = 990;
  static inline int WindowHoehe = 700;
  static inline gui::Gadget* Window = nullptr;
  static inline gui::Gadget* Canvas = nullptr;
  // Each menu and item in the slot of its constant; the separator has none.
  static inline std::array<gui::Gadget*, 70> Menus{};

  static void FormLoad();
  static void MenuAction(int id);
  static void SwitchSprache(int n);
  // Disables the items of the first list, then enables those of the second; each list ends at its
  // first 0.
  static void SwitchSomeMenus(std::initializer_list<int> disable, std::initializer_list<int> enable);
};

void ChangeWindowTitle();
// Frees the main canvas and ends the process at once with status 0.
[[noreturn]] void ProgrammBeenden();
// The window that holds the focused control; nullptr while no window of the program has the focus.
gui::Gadget* AktivesFenster();
// True only for a window that exists and is the active one: a window never built matches nothing.
bool IstAktivesFenster(gui::Gadget* window);

// The maker's homepage (a build setting); empty: the menu item is disabled.
extern const char* const kHomepage;
