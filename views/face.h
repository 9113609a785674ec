#pragma once
// The feedback face on the light bar: a neutral face always, and over it for 3000 ms after each scored
// answer the laughing (1) or sad (2) face, fading in over the first 250 ms and out over the last 250.
//
// Drawn at (HellBalkenX + 20, 140) in canvas pixels, 96 x 96, by the paint routine while the
// instrument is shown. The face state and its end time (millisecond clock) belong to the scoring and
// come in as arguments.
#include <cstdint>

// How long the face shows after a judged answer.
constexpr int32_t kSmilyMs = 3000;

// The face's place, for the click test that submits an entered answer.
constexpr int kSmilyY = 140;
int SmilyX();

// Leaves the alpha at the face's fade value; what is drawn next sets its own.
void Smilys(int smily_state, int32_t smily_timer);
