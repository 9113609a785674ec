#pragma once
// Drawing the staff (views/noten.h) on the main canvas: the framed window with its shadow, the green
// column of the note under check, the written notes with their accidentals, ledger lines and red
// circles, the treble clef and the five lines. Canvas pixels, y downwards, from Noten::FensterX,
// FensterY; a note's head sits 10 px higher per staff step.
//
// GUI thread only: start-up calls Create once; the paint routine calls Draw while the staff is shown,
// before the staff's editing.
#include "platform/draw.h"
#include "views/noten.h"

struct StaffDrawing {
  // "Noten.png": 18 frames of 60 x 140; 0 treble clef, 2 whole, 3/4 half up/down, 5/6 quarter, 7/8
  // eighth, 9 sharp, 10 flat. Heads sit 69 px below the frame top.
  static inline Image* NotenBild = nullptr;

  static void Create();
  static void Draw();
  static void DrawOne(const Noten& n);
  static void DrawHilfsLinien(const Noten& n);
};
