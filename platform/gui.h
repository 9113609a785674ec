#pragma once
// Windows, controls, menus and canvases of the program, free of Qt types.
//
// Every gadget sends its input into the one event queue of platform/event.h; nothing here calls back
// into the program. Gadgets are owned by this layer: a pointer stays valid until FreeGadget.
//
// Localisation: while the localiser reports localisation on, a gadget created with a token text shows
// the localised text and is entered in the registry of localised gadgets; RelocalizeGadgets shows
// every registered gadget's creation text localised anew, and so the items added as localised items
// (platform/combo_box.h). Setting the text later takes the gadget out of the registry: that text is
// shown exactly as given.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"

class Canvas;

namespace gui {

using Text = std::u16string;

enum class GadgetKind {
  Window,
  Canvas,
  Button,
  Label,
  Menu,
  Timer,
  // The control families of their own files (platform/panel.h, combo_box.h, stepper.h,
  // toggle_button.h, toolbar.h, list_box.h, web_view.h).
  Panel,
  ComboBox,
  Stepper,
  CheckBox,
  RadioButton,
  Toolbar,
  ListBox,
  HtmlView,
};

// Window styles.
enum WindowStyle : int {
  kTitleBar = 1,
  kResizable = 2,
  kMenuBar = 4,
  kStatusBar = 8,
  kToolWindow = 16,  // a secondary window that stays above its parent
  kHidden = 32,      // created hidden; otherwise shown and activated at once
  kCenter = 64,      // centred on the parent window (or the desktop); x and y are ignored
};

class Gadget {
 public:
  struct Impl;
  explicit Gadget(GadgetKind kind);
  ~Gadget();
  Gadget(const Gadget&) = delete;
  Gadget& operator=(const Gadget&) = delete;

  GadgetKind kind() const { return kind_; }
  Impl* impl() const { return impl_.get(); }

 private:
  GadgetKind kind_;
  std::unique_ptr<Impl> impl_;
};

// Creates the toolkit's application object (once). Must run before the first gadget.
void StartApplication(const Text& title);
bool ApplicationStarted();

// The localisation engine lives above this layer; the program hands it in at start-up. Without it
// every text is shown as given and nothing enters the registry.
void SetLocalizer(std::function<bool()> localization_on, std::function<Text(const Text&)> localize);
// Shows the creation text and localised items of every registered gadget localised anew (after a
// language change).
void RelocalizeGadgets();

// --- Gadgets ---------------------------------------------------------------------------------
// w and h of a window are those of its client area (between menu bar and status bar); x and y place
// the window on the desktop. The same holds for SetGadgetShape and GadgetWidth/GadgetHeight.
Gadget* CreateWindow(const Text& text, int x, int y, int w, int h, Gadget* parent, int style);
// Children take positions in their parent's client area.
Gadget* CreateCanvas(int x, int y, int w, int h, Gadget* parent);
Gadget* CreateButton(const Text& text, int x, int y, int w, int h, Gadget* parent);
Gadget* CreateLabel(const Text& text, int x, int y, int w, int h, Gadget* parent);
void FreeGadget(Gadget* gadget);

// The drawing surface of a canvas gadget (platform/draw.h); nullptr for any other gadget.
::Canvas* CanvasGraphics(Gadget* canvas);

Gadget* GadgetParent(Gadget* gadget);
void SetGadgetText(Gadget* gadget, const Text& text);  // shown as given; leaves the registry
Text GadgetText(Gadget* gadget);                       // as shown
bool GadgetLocalized(Gadget* gadget);                  // in the registry of localised gadgets
void SetGadgetShape(Gadget* gadget, int x, int y, int w, int h);
int GadgetX(Gadget* gadget);
int GadgetY(Gadget* gadget);
int GadgetWidth(Gadget* gadget);
int GadgetHeight(Gadget* gadget);
// Ties the named edges to the same edges of the parent, so the gadget follows when the parent is
// resized (all four: it grows and shrinks with it).
void SetGadgetLayout(Gadget* gadget, bool left, bool right, bool top, bool bottom);
// The colour a window's client area is filled with behind its controls (each channel 0..255).
void SetWindowBackground(Gadget* window, int r, int g, int b);
void ShowGadget(Gadget* gadget);  // a window is also raised and made the active window
void HideGadget(Gadget* gadget);
bool GadgetHidden(Gadget* gadget);
void EnableGadget(Gadget* gadget);
void DisableGadget(Gadget* gadget);
bool GadgetDisabled(Gadget* gadget);
// The one line of a window's status bar (a window made with kStatusBar), shown until the next one;
// nothing for other gadgets. A line wider than the bar is cut with "…" and shows whole on hover.
void SetStatusBarText(Gadget* window, const Text& text);
Text StatusBarText(Gadget* window);
// What the bar shows of the line now ("" while it is hidden), and in `hover` what a mouse resting on
// it shows.
Text StatusBarShownText(Gadget* window, Text* hover = nullptr);
// Gives a window the focus (makes it the key window) or a control the keyboard focus.
void ActivateGadget(Gadget* gadget);
// Asks a canvas to be drawn: a GadgetPaint event follows through the toolkit's queue. Several
// requests before the toolkit delivers it make one event.
void RedrawGadget(Gadget* gadget);

// The focused control of the program's key window; the key window itself when no control has the
// focus; nullptr while no window of the program is the key window.
Gadget* ActiveGadget();

// Opens an address in the user's default web browser; false when that failed.
bool OpenInBrowser(const std::string& address);

int DesktopWidth();
int DesktopHeight();

// How a label sets its text: against its left edge (the default), centred or against its right edge;
// sunken draws a sunken frame around it (value read-outs).
enum class LabelAlign { Left, Center, Right };
void SetLabelAlignment(Gadget* label, LabelAlign align, bool sunken);
// Makes a push button the window's default: the Return key presses it as a click would.
void SetDefaultButton(Gadget* button);

// --- Menus -----------------------------------------------------------------------------------
// The root of a window's menu bar; menus created under it are the bar's menus.
Gadget* WindowMenu(Gadget* window);
// A menu item with a menu id (the data of its MenuAction event). An item that receives items of its
// own becomes a submenu and sends no action. An empty text makes a separator line.
Gadget* CreateMenu(const Text& text, int id, Gadget* parent);
void UpdateWindowMenu(Gadget* window);
int MenuId(Gadget* menu);
std::vector<Gadget*> MenuChildren(Gadget* menu);  // in order, separators included
bool MenuIsSeparator(Gadget* menu);
bool MenuIsSubmenu(Gadget* menu);

// --- Timer -----------------------------------------------------------------------------------
// Posts a Timer event (source: the timer) hz times a second for as long as the program runs.
Gadget* CreateTimer(double hz);

// --- Driving the toolkit as the user would (tests, benchmarks) --------------------------------
void ChooseMenu(Gadget* menu);        // as a click on the item: a MenuAction event unless disabled
void UserHoverMenu(Gadget* menu);     // as the mouse passing over the item (its status tip)
void PressButton(Gadget* button);     // as a click on the button
void CloseWindowBox(Gadget* window);  // as a click on the close box
void RequestApplicationQuit();        // the platform's quit command
// Mouse input on a canvas as the window system delivers it: a press or release of button 1 left,
// 2 right or 3 middle, or a move (button 0), at canvas pixel x, y.
enum class MouseAction { Move, Press, Release };
void UserMouse(Gadget* canvas, MouseAction action, int button, int x, int y);
// Resizes a window's client area the way the user's dragging would, without the program's say.
void UserResizeWindow(Gadget* window, int w, int h);
// The Return key in the window that holds the gadget.
void UserPressReturn(Gadget* gadget);

}  // namespace gui
