#pragma once
// Setting up a round: the answer buttons a lesson lists, button 31's label and the score reset. Both
// applying a lesson (exercises/lesson.h) and the exercise control (exercises/control.h) start a round
// with them, so they sit below both. Called on the GUI thread.
#include "core/text.h"

// Countdown to 306 s from now; shown credits and the right and wrong counts to 0. Pending credits
// and the current question's stake stay.
void SpielReset();

// Makes exactly the listed answer buttons active (a bar list of ids) and lays the column out. In
// the interval and melody themes, practise mode hides the two single buttons behind a combined
// button listed with a "|" directly before its id; the chord form has no such rule.
void IntervallButtonsAusString(const Text& ids);
void AkkordButtonsAusString(const Text& ids);

// Button 31's label for the running theme: the melody's note count, or the lesson's method.
Text MethodButtonLabel();
// Shows the current method (its state follows LektionMethode) or the melody's note count on button 31.
void ShowMethodButton();
