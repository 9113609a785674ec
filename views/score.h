#pragma once
// The score row at the top left, under the control buttons: four red seven-segment LED fields for the
// seconds left, the right and wrong answers and the credits; in adjust mode the possibility rating of
// the answer last switched instead. Here what the row shows and the countdown it counts; the drawing
// is views/score_draw.h.
//
// Times on the millisecond clock of sound/clock.h. The values belong to the scoring and the adjust
// mode and come in from the caller.
#include <cstdint>

// What the row shows. Punkte and PunkteAddier are the scoring's own values, changed in place.
struct ScoreRow {
  int32_t SpielerZeit;  // clock value at which the countdown ends
  int SpielerRichtig;
  int SpielerFalsch;
  int& Punkte;             // shown credits, kept at 0 or above
  int& PunkteAddier;       // pending credits, positive or negative
  int Wahrscheinlichkeit;  // adjust mode: rating in percent of the button last switched on, or kNoFigure
  int Moeglichkeiten;      // adjust mode: possible questions of that rating
};

// A figure the row leaves blank (its digits unlit), such as the rating before any answer is switched.
constexpr int kNoFigure = -999;

// A lesson's countdown, which the time field shows in seconds.
constexpr int32_t kCountdownMs = 306000;
