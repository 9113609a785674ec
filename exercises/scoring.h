#pragma once
// Scoring: every judged answer turns into credits, the right and wrong counts, the feedback face and
// the verdict on the paper. The values themselves are the exercise state's (exercises/state.h).
//
// Called once per judged answer by the answer checks, on the GUI thread, inside the paint routine.
// Times are the millisecond clock of sound/clock.h.
#include <cstdint>

#include "views/face.h"

// Credits a wrong answer costs, and an answer the student only listens to.
constexpr int kFalschPunkte = 5;
constexpr int kAnhoerPunkte = 1;

// ok 1: a right answer; any other value: wrong. A question pays its stake (FragePunkte) once, for its
// first right answer, which also disables Next, Help and Repeat and queues message 3 for the next
// question delay ms from now (intervals 2000, chords 3000, melodies 500 per note + 1000). Later right
// answers only restart the face. Every wrong answer costs 5 credits, also after a right one; its
// verdict asks to listen again, in dictation (FrageVorspielen 0) to check the notes entered.
void PunkteStandAendern(int ok, int32_t delay);
