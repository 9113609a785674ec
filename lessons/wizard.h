#pragma once
// The lesson wizard: a secondary window that leads the student step by step through setting up a new
// interval, chord or melody lesson and appends it to the user's lesson file, where the lesson browser
// lists it.
//
// Each step shows a text on the wizard's own canvas (a TextTyp wrapped at 500 px, lines counted from
// 0 at the top); its option lines, and on some steps a picture of an octave of keys or a grid of the
// answer buttons, are picked with the mouse. Continue applies the pick and moves on; Back goes to an
// earlier step. Steps: 0 welcome, 1/2/3 the key note, 10/11 the first notes' scale, 20/21 the answer
// buttons, 30/31 the following notes' scale, 40 name and description, 50 direction (melodies: note
// count), 51 difficulty, 60 save, 70 done.
//
// Canvas coordinates are pixels of the wizard's canvas (630 x 380), y downwards. The key pictures
// stand at 50, 200, the button grid at 30, 150.
//
// Everything runs on the GUI thread: FormLoad at start-up, ShowAs from the File menu, Event for a
// Continue or Back routed here while the wizard is the active window, MausEvent for a press on its
// canvas, Malen from the paint routine while it is the active window.
#include <array>

#include "core/text.h"
#include "platform/gui.h"
#include "platform/progress_bar.h"
#include "platform/text_field.h"
#include "views/paper_draw.h"

struct LektionenAssistent {
  static constexpr int BUT_OK = 0;
  static constexpr int BUT_BACK = 1;
  static constexpr int BUT_HELP = 2;

  static inline gui::Gadget* Window = nullptr;
  static inline gui::Gadget* Canvas = nullptr;
  // Continue, Back and Help in their slots; the other slots stay empty.
  static inline std::array<gui::Gadget*, 13> Button{};
  // Built once and kept for the run, like the gadgets: freeing them at process exit would reach
  // into the toolkit after its own globals are gone.
  static inline ProgressBar* Progress = nullptr;
  static inline TextField* NameBox = nullptr;
  static inline TextField* TextBox = nullptr;
  // Theme of the lesson being made: 1 interval, 2 chord, 3 melody.
  static inline int WasIstZuSehen = 0;
  // The window the wizard holds disabled while it is open (the main window).
  static inline gui::Gadget* Owner = nullptr;

  // The lesson being made, kept apart from the running lesson's lists so that the exercise in play
  // never works with a scale the student has not saved. Bar lists as the lesson file holds them.
  static inline Text Scala1;
  static inline Text Scala2;
  static inline Text Scala3;
  static inline Text Taster;
  // A note for the student shown under the next step text once (a pick is missing, nothing saved).
  static inline Text Hinweis;

  // Builds the window and its controls, hidden, centred on `owner`.
  static void FormLoad(gui::Gadget* owner);
  // Opens the wizard at step 0 for theme `was` (1 interval, 2 chord, 3 melody); `name` is unused.
  static void ShowAs(int was, const Text& name);
  // A control action of this window: only Continue and Back act.
  static void Event(gui::Gadget* source);
  // Redraws the current step for WasIstZuSehen and sets the progress bar.
  static void ShowAssiForWas();
  // A press of any mouse button at x, y on the wizard's canvas: sets the pick of the current step. The
  // press is the wizard's alone; the playing field's mouse state never sees it.
  static void MausEvent(int x, int y);
  // Draws the canvas: background, step text, marks and pictures; then shows the frame.
  static void Malen();
};

// The current step: 0, 1, 2, 3, 10, 11, 20, 21, 30, 31, 40, 50, 51, 60 or 70.
inline int AssiStep = 0;
inline int LastAssiStep = 70;
inline TextTyp AssiText;
// The picked option line, key (pitch class 0 to 11) or grid cell; -1 while nothing is picked.
inline int AssiSelected = -1;
// Canvas centre of the circle that marks a picked key; -99 (off the canvas) while none.
inline int AssiSelectedX = -99;
inline int AssiSelectedY = -99;
// Toggles of a multiple pick: pitch classes 0 to 11 or grid cells 0 to 16; slot 21 takes presses
// that hit no cell. With the circle centres of the toggled keys, -99 while none.
inline std::array<int, 22> AssiMultiSelected{};
inline std::array<int, 22> AssiMultiSelectedX{};
inline std::array<int, 22> AssiMultiSelectedY{};
// Playing direction 0 to 4 (the lesson's Richtung); for a melody the length index 0 to 4 (3 to 7 notes).
inline int AssiRicht = 0;
// Difficulty 0 (absolute beginners) to 4 (experts).
inline int AssiSchwer = 0;
// Name and description as read from the two fields when saving.
inline Text AssiName;
inline Text AssiBeschreibung;

// Applies the pick of the current step and moves on (or stays with a note when a pick is missing);
// saves at step 60. `was` is the theme.
void LektionWeiterschalten(int was);
// The step texts of the three themes: reset the pick, set AssiText's text and the default pick.
void AssiIntervall();
void AssiAkkord();
void AssiMelodie();
void ResetMultiSelected();
// The first lesson number 1 to 99 whose section "<prefix> n" has no Name in the user's lesson file;
// 0 when all 99 are taken.
int FindeFreiINILektion(const Text& prefix);
// "Intervall 12" -> the first free section of its theme ("Intervall 14"); "" when all 99 are taken.
// The frame installs it as the ini layer's rule for a lesson whose number another took meanwhile.
Text FreeLessonSection(const Text& section);
// Append the lesson being made as section "Intervall n", "Akkord n" or "Melodie n", with one save;
// false when it did not reach the file (which then holds the lessons it had).
bool SaveIntervallLektion(int n);
bool SaveAkkordLektion(int n);
bool SaveMelodieLektion(int n);
// Key filter of the description: refuses Return and "=", so the description stays one line of the
// lesson file that reads back whole.
bool TextFilter(const TypedKey& key);
// A name or description as one safe line of the lesson file: line breaks, tabs and every other control
// character become blanks and "[" becomes "(" (pasted text passes no key filter).
Text LessonFileLine(const Text& text);

// The hit tests of the canvas, for a press at maus_x, maus_y in canvas pixels.
// Strictly inside the rectangle x, y, w, h of a picture drawn at 50, 200? On a hit the rectangle's
// canvas centre goes to AssiSelectedX, AssiSelectedY.
bool MausIn(int maus_x, int maus_y, int x, int y, int w, int h);
// Pitch class 0 to 11 of the key under the press on a key picture, or -1.
int SelectAusWahlKlavier(int maus_x, int maus_y);
// Grid cell 0 to 16 under the press, or 21 for anything else.
int SelectAusWahlIntervalle(int maus_x, int maus_y);
// The marks and pictures of the current step over the already drawn text box.
void ShowAssistent();
