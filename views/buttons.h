#pragma once
// The canvas buttons: a column of answer buttons at the right of the playing field (ids 1 to 17) and a
// row of control buttons along the top (30 practise/adjust, 31 playing method or note count,
// 32 Next, 33 Help, 34 Repeat), and the layout of the playing field when the main window changes size.
//
// Coordinates are canvas pixels, y downwards. Answer buttons (ids below 18) are drawn and hit-tested
// shifted right by AntwortButtonX (views/state.h); a Y of -200 parks a button above the canvas.
// Buttons know nothing of what a click means: the exercises ask which one lies under the mouse and
// give the answer buttons their labels, solutions and active flags; the paint routine draws them on
// every frame (views/buttons_draw.h). Whatever the exercise state decides (adjust mode or practise)
// and the press (views/press.h) come in as arguments; nothing here reads them. Nothing here draws
// either: a button's size is its picture's, kept below as a constant.
//
// Called from the GUI thread only: start-up creates the buttons once, before the first layout; they
// live for the whole run and are never removed.
#include <cstdint>
#include <deque>

#include "core/text.h"
#include "views/press.h"

// The sizes of the answer buttons' picture ("ButtonM.png") and the control buttons' ("ButtonHoch.png"):
// the hit tests and the answer column's layout use them, never a loaded picture, so a verdict does not
// depend on the drawing. A test of the started program holds them against the pictures it loaded.
inline constexpr int kAnswerButtonBreit = 187;
inline constexpr int kAnswerButtonHoch = 44;
inline constexpr int kControlButtonBreit = 126;
inline constexpr int kControlButtonHoch = 88;

class ButtonTyp {
 public:
  int Id = 0;
  int X = 0;  // before the drawing offset; 0 for answer buttons
  int Y = 0;
  int Breit = 0;  // the picture's size, from the constants above at creation
  int Hoch = 0;
  int Aktiv = 1;       // 1 active, 0 inactive (grey; answers hit tests only in adjust mode)
  ::Text Text;         // the label as shown, already localised
  ::Text Loesung;      // answer buttons: two-digit semitone codes as a bar list ("03|04"); else empty
  int State = 0;       // kept by the exercises on buttons 30 (practise/adjust) and 31 (method)
  int EchtX = 0;       // unused, kept for the record's shape
  int EchtY = 0;       // unused
  int Gezeichnet = 0;  // unused

  // Every button in creation order: answer buttons 1 to 17, then 30 to 34. Lookups take the first
  // match.
  static std::deque<ButtonTyp> Liste;
  // Height of the main window's client area at the last layout: the answer column fits into it.
  static inline int FensterHoehe = 700;

  // Answer buttons are the ids below 30: they hide with the answer column (AntwortButtonSichtbar).
  bool IsAnswer() const { return Id <= 29; }
  // Where the button is drawn and hit: shifted by AntwortButtonX for ids below 18 (18 to 29 are never
  // created), else in place.
  int Offset() const;
  // Strictly inside the button shifted by offset: a mouse exactly on an edge is not on it.
  bool MouseOn(int offset, const Press& press) const;
  // This button's id when the press's mouse lies strictly inside it, else 0. An inactive button
  // answers only in adjust mode (edit_methode 1), where the student switches answer buttons on and
  // off; an answer button never while AntwortButtonSichtbar is 0, as it is not drawn then.
  int Check(int offset, int edit_methode, const Press& press) const;

  // An answer button (id below 30) takes the answer picture's size, any other the control picture's.
  static void AddButton(int id, int x, int y, const ::Text& text, const ::Text& loesung);
  // Every answer button inactive; the control buttons keep their state.
  static void AlleAus();
  // The id of the first button under the press's mouse, 0 when none.
  static int CheckAllButtons(int edit_methode, const Press& press);
  // nullptr when no button has the id.
  static ButtonTyp* FindeId(int id);
  // The label of the first single-interval answer button whose solution holds the two-digit code of
  // n ("03"), active or not; empty when none. Names the interval of a dictation question.
  static ::Text FindeNameZuIntervall(int n);
  // The active answer buttons as "|1|3|6|"; a lone "|" when none is active.
  static ::Text AktiveAlsListe();
  // The solutions of the active single-interval answer buttons, each followed by "|"; empty when none.
  static ::Text LoesungenAlsListe();
};
// Defined after the class: the list holds the class itself, complete only here.
inline std::deque<ButtonTyp> ButtonTyp::Liste;

// The answer buttons that take two neighbouring intervals, each with the two single-interval buttons
// beside it. They add nothing to an allowed set and are never the name of one interval.
struct TwoIntervalButton {
  int id;
  int single1, single2;
};
inline constexpr TwoIntervalButton kTwoIntervalButtons[] = {{4, 2, 3}, {7, 5, 6}, {13, 11, 12}, {16, 14, 15}};
bool IsTwoIntervalButton(int id);

// The 17 answer buttons (empty labels and solutions, the exercises fill them at theme start), then the
// control row through ErstelleMenuButtons(30).
void ErstelleAntwortButtons();
// Buttons 30 to 34 at x0 + 10, + 145, + 280, + 415, + 550 and y 20; Next, Help and Repeat labelled
// in the language active now.
void ErstelleMenuButtons(int x0);
// Stacks the counted answer buttons (the active ones, or all in adjust mode) upwards from the bottom of
// the window, button 1 lowest, spaced to fill ButtonTyp::FensterHoehe; the others are parked at -200.
// A column that would leave the canvas is fitted into it, 6 px from either edge, its buttons closer
// together (overlapping in a low window): every counted button stays whole on the canvas.
void ButtonsAnordnen(int mode);

// The main window's size rule: at least 990 x 700, and on a desktop less than 100 px taller than the
// window, moved to (50, 50) and cut to the desktop height less 100 (then also the minimum height).
struct WindowShape {
  bool to_corner = false;  // move to (50, 50) first
  int w = 0;
  int h = 0;
};
WindowShape WindowShapeFor(int w, int h, int desktop_h);
// The playing field for a main window of w x h: the light bar 350 px and the answer column 200 px
// from the right edge, the answer buttons stacked to the height.
void LayOutPlayingField(int w, int h, int edit_methode);
