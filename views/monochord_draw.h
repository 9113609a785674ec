#pragma once
// Drawing the monochord (views/monochord.h) on the main canvas: the board with its shadow, the marks
// of the piano keys (KlavierTyp::Liste) on their frets, and the string over them. Canvas pixels, y
// downwards, from MonoChord::TastaturX, TastaturY.
//
// GUI thread only: start-up calls Create once; the paint routine calls Draw while the instrument shows.
#include <cstdint>

#include "platform/draw.h"
#include "views/monochord.h"

struct MonochordDrawing {
  static inline Image* Tastatur = nullptr;  // "MonoChord.png", 682 x 110
  static inline Image* Saite = nullptr;     // "MonoSaite.png", 656 x 5

  static void Create();
  // Nothing while the piano is the chosen instrument. erster_ton: the current question's first note,
  // whose mark is drawn stronger.
  static void Draw(int32_t erster_ton);
  static void DrawOneMark(int32_t r, int32_t erster_ton);
};
