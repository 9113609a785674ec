#pragma once
// The lesson browser behind File > Open: the lessons of the current theme from the user's lesson
// file, filtered by level, with the highlighted lesson's page beside them. Picking a lesson writes
// its page and loads it into the running exercise while the browser stays open; its first question
// waits until the student is back on the field. A level filter that hides the running lesson
// highlights the first lesson it lists; OK closes the browser, loads the highlighted lesson when it
// is not the running one, and starts the countdown and counters afresh. OK, or the close box after a
// pick, asks the first question of a lesson loaded while the browser was open.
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
  // A lesson was loaded since the browser opened, and its first question is still to be asked.
  static inline bool FirstQuestionDue = false;

  static void FormLoad(gui::Gadget* main_window);
  // Opens the browser for the current theme (nothing with no theme), or rebuilds its list when open.
  static void Show();
  // An action of one of the browser's controls; for the list, `data` is the picked item's index.
  static void Event(gui::Gadget* source, int data = 0);
  // The close box has hidden the browser (the frame's event loop, which also gives the main window
  // back): a lesson picked meanwhile asks its first question; otherwise the running one goes on.
  static void Closed();
};

// Whether a lesson of `level` is listed under the filter `such_level` (0 lists every level). Any
// value a file can hold is taken: the difference is formed without overflow.
constexpr bool ListedAtLevel(int level, int such_level) {
  if (such_level == 0) return true;
  const long long difference = static_cast<long long>(level) - such_level;
  return difference >= -1 && difference <= 1;
}

// The browser's level (1 beginners to 5 experts) of the wizard's difficulty 0 to 4.
int LevelOfSchwer(int schwer);
// The level a lesson is listed under: its Level; a lesson with only the wizard's Schwer (saved
// before the wizard wrote Level) by that difficulty; 0 for neither.
int LessonLevel(const Text& file, const Text& section);
