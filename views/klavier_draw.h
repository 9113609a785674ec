#pragma once
// Drawing the on-screen piano (views/klavier.h) on the main canvas: the keyboard, the pressed keys
// and the marks. Canvas pixels, y downwards, key column c at KlavierTyp::TastaturX + 21 c.
//
// GUI thread only: start-up calls Create once; the paint routine calls Draw while the instrument is
// shown.
#include "platform/draw.h"
#include "views/klavier.h"

struct PianoDrawing {
  static inline Image* Tastatur = nullptr;  // "Tastatur4.png", the keyboard released
  static inline Image* CF = nullptr;        // upper part of a pressed C or F
  static inline Image* EH = nullptr;        // upper part of a pressed D, E, G, A or B
  static inline Image* CIS = nullptr;       // a pressed black key
  static inline Image* CF2 = nullptr;       // right-edge strip of the lower part of C, D, F, G, A
  static inline Image* EH2 = nullptr;       // right-edge strip of a pressed E or B
  static inline Image* C_only = nullptr;    // the pressed lowest C, which has no key to its left

  // Start-up: the 37 keys, the seven key pictures and the shadow picture.
  static void Create();
  // The keyboard with its shadow, the held key and the marks; nothing while the monochord is the
  // chosen instrument.
  static void Draw();
  static void DrawOne(const KlavierTyp& k);
  static void DrawOneMark(const KlavierTyp& k);
};
