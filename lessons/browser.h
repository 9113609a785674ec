#pragma once
// The lesson browser behind File > Open: the lessons of the current theme from the user's lesson
// file, filtered by level, with the current lesson's page beside them. Picking a lesson writes its
// page and loads it into the running exercise while the browser stays open; OK closes it and starts
// the lesson's countdown and counters afresh.
//
// Built hidden once at start-up (FormLoad), after the standard lesson set has been copied; Show is
// File > Open; the frame's event loop hands Event the actions of the browser's controls and the
// selections of its list while the browser holds the focus. GUI thread only.
#include <array>

#include "core/text.h"
#include "platform/gui.h"

struct LektionenBrowser {
  static constexpr int BUT_OK = 0;
  static constexpr int BUT_ALL = 1;
  static constexpr int BUT_ANF = 2;
  static constexpr int BUT_FORT = 3;
  static constexpr int BUT_EXP = 4;

  static inline gui::Gadget* Window = nullptr;
  // The OK button and the four level radio buttons; slots 5 to 8 stay empty.
  static inline std::array<gui::Gadget*, 9> Button{};
  static inline gui::Gadget* HtmlView = nullptr;
  static inline gui::Gadget* ListBox = nullptr;
  static inline gui::Gadget* LevelPanel = nullptr;
  // Section prefix of the current theme, blank included ("Intervall "); "" until the first Show.
  static inline Text Sektion;
  // Level filter: 0 all, 1 beginners, 3 moderates, 5 experts. A lesson is listed when its level lies
  // within one of it, so the three filters overlap at levels 2 and 4.
  static inline int SuchLevel = 0;
  // The main window: centred on, disabled while the browser is open.
  static inline gui::Gadget* Owner = nullptr;

  static void FormLoad(gui::Gadget* main_window);
  // Opens the browser for the current theme (nothing with no theme), or rebuilds its list when open.
  static void Show();
  // An action of one of the browser's controls; for the list, `data` is the picked item's index.
  static void Event(gui::Gadget* source, int data = 0);
};

// How long a lesson's countdown runs from OK in the browser.
inline constexpr int kLessonCountdownMs = 306000;
