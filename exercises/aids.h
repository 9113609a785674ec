#pragma once
// Listening aids behind the Help button: a scale walk that fills an interval's gap so the student
// can count its steps, and a chord taken apart into pairs of neighbouring tones, then played whole.
//
// Both only append entries to the sound queue, due times counted from the millisecond clock now;
// pitches are relative (the queue carries pitch + 36), channel 1. Called by the click handlers on the
// GUI thread; they keep no state, so entries of an earlier aid still pending sound with the new ones.
#include <array>
#include <cstdint>

// The seven steps in semitones of the walk from the relative pitch a, upwards (richtung 1) or
// downwards (-1), from the lesson's scale rows (row 2 for whole and half steps, row 3 for a step of
// three) and its key StartTon. A following-notes scale text longer than 19 characters (the
// chromatic scale) walks in major-scale steps. Once a step is 0 the walk has ended and every later
// step is 0.
std::array<int, 7> HilfeSchritte(int a, int richtung);

// The walk from a to b through the lesson's scale, 250 ms apart at volume 60 (a at once, b last),
// then the interval again at volume 80 500 ms later, its second tone ZeitDistanz after the first.
// At most seven tones lie between a and b. A chromatic lesson falls through the major scale laid up
// from b.
void ScalenHilfe(int a, int b);

// The chord in pairs of neighbours from delay d on, 1000 ms between pairs (the root softer), a third
// pair only while t4 > 0; then the current question's chord (PlayAkkord) at 4500 ms, or 3000 ms after
// two pairs; and message 5 at 6000 ms, which brings the control buttons back.
void SpieleAkkordHilfe(int t1, int t2, int t3, int t4, int32_t d);
