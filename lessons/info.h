#pragma once
// The info window behind Options > Info about and Options > Help: one HTML view that shows a page
// of the user folder, the info page about the program or the manual. Before any page is shown the
// info page is written afresh from the archive in the active language, so it always speaks the
// language the student works in.
//
// Built hidden once at start-up (FormLoad); ShowAs is called by the two menu items; the frame's event
// loop hands Event the actions of the window's controls while it holds the focus. GUI thread only.
#include <array>
#include <string>

#include "core/text.h"
#include "platform/gui.h"

struct InfoFenster {
  static constexpr int BUT_OK = 0;

  static inline gui::Gadget* Window = nullptr;
  // Slot 0 the OK button; 1 and 2 stay empty.
  static inline std::array<gui::Gadget*, 3> Button{};
  static inline gui::Gadget* HtmlView = nullptr;
  // Kind of page last asked for: 0 the info page, 1 a page named by its base name, 2 a file named in
  // full.
  static inline int WasIstZuSehen = 0;
  // The main window: centred on, disabled while this window is open.
  static inline gui::Gadget* Owner = nullptr;

  static void FormLoad(gui::Gadget* main_window);
  // Opens the window: `was` 0 the info page, 1 the page `name` + ".html", 2 the file `name`, all in
  // the user folder; any other value leaves the view's page as it was.
  static void ShowAs(int was, const Text& name);
  static void Event(gui::Gadget* source);
};

// Writes the info page, every token resolved in the active language (a token the language lacks
// shows its own name), into the user folder as "Info.html": UTF-8, CR LF. A page that cannot be read
// or written keeps the old one and reports the problem; the result tells whether it was written.
bool TranslateInfo();
// The bytes TranslateInfo writes; false when the archive's page cannot be read.
bool InfoPageBytes(std::string& bytes);
