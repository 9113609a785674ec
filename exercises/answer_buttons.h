#pragma once
// What the exercises need to know of the answer buttons 1 to 17: the solution and label of a button
// by id (the first button with that id), and the label that names an interval. Ids without a button
// give "".
#include "core/text.h"

bool AntwortButtonExists(int id);
// Bar list of two-digit semitone codes: one interval, two for a combined button, a chord's tones
// above its root.
Text AntwortLoesung(int id);
// The label as shown, already localised.
Text AntwortText(int id);
// The label of the first single answer button whose solution holds the interval's two-digit code.
Text AntwortNameZuIntervall(int semitones);
