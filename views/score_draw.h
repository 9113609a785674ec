#pragma once
// Drawing the score row (views/score.h). Canvas pixels, y downwards; times on the millisecond clock of
// sound/clock.h. Drawn by the paint routine on every frame. The row only moves pending credits into
// the shown ones, one point per paint at most, faster the more are pending, so the credits field never
// jumps.
#include <cstdint>

#include "core/text.h"
#include "views/score.h"

// DrawPunkte's own: the clock value at which the next pending credit moves.
inline int32_t PunkteZeit = 0;

// One LED field of 32 * digits + 25 px by 66 with its label centred 23 px above: unlit eights, and the
// value's last `digits` characters right-aligned over them. kNoFigure shows a blank field.
void DigitalFeld(int x, int y, int value, int digits, const Text& label);
// Nothing while no theme is chosen (spiel_mode 0); the rating row in adjust mode (edit_methode 1),
// where pending credits wait; otherwise one pending credit counted when due, and the score row.
void DrawPunkte(int spiel_mode, int edit_methode, const ScoreRow& row);
void DrawWahrscheinlichkeiten(const ScoreRow& row);
