#pragma once
// Exercise control: keeps the answer buttons and the top row of canvas buttons (30 practise/adjust,
// 31 method or note count, 32 Next, 33 Help, 34 Repeat) in step with the running exercise, and resets
// the score. Called by the lesson loaders, the theme start, the click handlers and the lesson
// browser, all on the GUI thread.
#include "core/text.h"

// Countdown to 306 s from now; shown credits and the right and wrong counts to 0. Pending credits
// and the current question's stake stay.
void SpielReset();

// Makes exactly the listed answer buttons active (a bar list of ids) and lays the column out. In
// the interval and melody themes, practise mode hides the two single buttons behind a combined
// button listed with a "|" directly before its id; the chord form has no such rule.
void IntervallButtonsAusString(const Text& ids);
void AkkordButtonsAusString(const Text& ids);
// -1: button 31 was clicked: the method (or the melody's note count) moves on and a new question
// starts. Any other value only shows the current method or note count on button 31.
void WechselMethodeButton(int a);
