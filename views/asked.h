#pragma once
// What the entered answer needs to know of the question being asked: its theme, its first note, the
// lesson's key note and the melody's length. The exercise state owns these values (SpielMode,
// ErsterTon, StartTon, AnzahlNoten) and lies above the views, so every caller hands them in as one
// value, read at the moment of the call: the tick and the paint routine for the instrument checks and
// the staff's editing, the question builders for the spelling (exercises/asked.h). Tests build one.
#include <cstdint>

struct AskedQuestion {
  int32_t spiel_mode = 0;    // 0 no theme, 1 intervals, 2 chords, 3 melodies
  int32_t erster_ton = 0;    // the question's first note, relative pitch
  int32_t start_ton = 0;     // the lesson's key note, relative pitch; melodies are spelled in it
  int32_t anzahl_noten = 0;  // notes of the current melody

  // The note whose key spells the others: the key note in melodies, else the first note.
  int32_t reference() const { return spiel_mode == 3 ? start_ton : erster_ton; }
};
