#pragma once
// The feedback face on the light bar: where it stands and how long a verdict's face shows. The face
// state and its end time belong to the scoring; the drawing is views/face_draw.h.
//
// Canvas pixels, y downwards, at (HellBalkenX + 20, 140); times on the millisecond clock.
#include <cstdint>

// How long the face shows after a judged answer.
constexpr int32_t kSmilyMs = 3000;

// The face's place and size (the pictures "SmilyLacht.png" and "SmilyTraurig.png"), for the click
// test that submits an entered answer. A test of the started program holds the size against the
// pictures it loaded.
constexpr int kSmilyY = 140;
constexpr int kSmilyBreit = 96;
constexpr int kSmilyHoch = 96;
int SmilyX();
