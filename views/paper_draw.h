#pragma once
// Running text that changes as the student works: the paper on the main canvas (instructions and
// verdicts, PapierText) and the lesson wizard's text box (a TextTyp on the wizard's canvas). Both wrap
// with FliessText and cross-fade over 500 ms when their text changes: the old text fades out while the
// new one fades in.
//
// Coordinates are canvas pixels, y downwards; times are the millisecond clock of sound/clock.h. Drawn
// on the current canvas, opaque but for the cross-fade (whatever alpha the view before left behind),
// from the paint routines on the GUI thread.
// A null font draws nothing and measures 0.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/text.h"
#include "platform/draw.h"
#include "views/paper.h"

// Clock value at which the paper's running cross-fade ends.
inline int32_t PapierTimer = 0;
// Top-left corner of the sheet, set on every paint.
inline int PapierX = 50;
inline int PapierY = 280;
// The paper's previous and established text, kept between paints.
inline Text AltText;
inline Text AktText;

class TextTyp {
 public:
  Text AltText;  // fading out while a cross-fade runs
  Text AktText;  // the target of the last cross-fade
  int X = 0;     // left edge of the lines
  int Y = 0;     // top of the first line
  int B = 0;     // wrap width
  int H = 0;     // unused
  ImageFont* Font = nullptr;
  Text PText;  // what the owner wants shown; set it directly, a change starts a cross-fade
  int32_t Timer = 0;
  int FontHeight = 0;  // height of "T" in Font, refreshed by every Draw

  // A box at (x, y) wrapping to b px; FontHeight 1, so the line queries never divide by 0.
  static TextTyp CreateOne(int x, int y, int b, ImageFont* font);
  // An empty PText clears the box at once, without a fade. The alpha is left at its last value.
  void Draw();
  // The line at canvas height y (a press on the box's canvas): (y - Y) div FontHeight, truncated toward
  // zero, so a press up to one line above the box also gives 0 and one further up a negative index:
  // callers range-check it.
  int IsLine(int y) const;
  // The vertical middle of line i.
  int GiveY(int i) const;
};

// The lines of text wrapped to width px as FliessText draws them, measured by `width_of`, which must
// add up character by character as a font's advances do (each character is measured once): a line
// breaks at the last blank before the word that overflows; "|" forces a break and is never drawn
// ("||" makes an empty line, a bar at the very end none); blanks at the start of the following lines
// are dropped. A word wider than the width gets a line of its own, overflowing it.
std::vector<Text> WrapLines(const Text& text, int width, const std::function<int(const Text&)>& width_of);
// Draws text wrapped to width px, the first line at (x, y), one line every TextHeight("T").
void FliessText(const Text& text, int x, int y, int width);
// The paper sheet with its shadow and PapierText; after a fade frame the alpha is left at the fading-in
// value.
void TextPaperGame();
