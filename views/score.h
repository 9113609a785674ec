#pragma once
// The score row at the top left, under the control buttons: four red seven-segment LED fields for the
// seconds left, the right and wrong answers and the credits; in adjust mode the possibility rating of
// the answer last switched instead.
//
// Canvas pixels, y downwards; times on the millisecond clock of sound/clock.h. Drawn by the paint
// routine on every frame. The values belong to the scoring and the adjust mode and come in from the
// caller; the row only moves pending credits into the shown ones, one point per paint at most, faster
// the more are pending, so the credits field never jumps.
#include <cstdint>

#include "core/text.h"

// What the row shows. Punkte and PunkteAddier are the scoring's own values, changed in place.
struct ScoreRow {
  int32_t SpielerZeit;  // clock value at which the countdown ends
  int SpielerRichtig;
  int SpielerFalsch;
  int& Punkte;             // shown credits, kept at 0 or above
  int& PunkteAddier;       // pending credits, positive or negative
  int Wahrscheinlichkeit;  // adjust mode: rating in percent of the button last switched on
  int Moeglichkeiten;      // adjust mode: possible questions of that rating
};

// A lesson's countdown, which the time field shows in seconds.
constexpr int32_t kCountdownMs = 306000;

// DrawPunkte's own: the clock value at which the next pending credit moves.
inline int32_t PunkteZeit = 0;

// One LED field of 32 * digits + 25 px by 66 with its label centred 23 px above: unlit eights, and the
// value's last `digits` characters right-aligned over them. -999 shows a blank field.
void DigitalFeld(int x, int y, int value, int digits, const Text& label);
// Nothing while no theme is chosen (spiel_mode 0); the rating row in adjust mode (edit_methode 1),
// where pending credits wait; otherwise one pending credit counted when due, and the score row.
void DrawPunkte(int spiel_mode, int edit_methode, const ScoreRow& row);
void DrawWahrscheinlichkeiten(const ScoreRow& row);
