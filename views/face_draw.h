#pragma once
// Drawing the feedback face (views/face.h): a neutral face always, and over it for kSmilyMs after each
// scored answer the laughing (1) or sad (2) face, fading in over the first 250 ms and out over the last
// 250.
//
// Drawn at (SmilyX(), kSmilyY) in canvas pixels, 96 x 96, by the paint routine while the instrument is
// shown. The face state and its end time (millisecond clock) belong to the scoring and come in as
// arguments.
#include <cstdint>

#include "views/face.h"

// Leaves the alpha at the face's fade value; what is drawn next sets its own.
void Smilys(int smily_state, int32_t smily_timer);
