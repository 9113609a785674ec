#pragma once
// One spelling of a pitch class: which letter it is written on and with which accidental. The staff
// keeps 17 of them per octave (C, C#, Db, D, ... B), read from the lists file at start-up
// (Noten::CreateIt); the spelling rule and the positions built on them are Noten's (views/noten.h).
#include <array>
#include <cstdint>

#include "core/text.h"

class ChromaTyp {
 public:
  int32_t VorZeichen = 0;  // accidental: 0 none, 1 sharp, 2 flat
  int32_t NotenPos = 0;    // letter as a step inside the octave: 0 C, 1 D, ... 6 B
  int32_t Midi = 0;        // pitch class, semitones above C
  Text Name;               // name token "{{TON_0}}" .. "{{TON_16}}", unlocalised
};

// How the current question wants its notes written: every pitch is spelled by its distance from the
// question's reference note (an interval's first note, a chord's root, a melody lesson's key note),
// as a music teacher names it: a minor sixth above C is written on A, five letters up, so as Ab, not
// G#. Made by the question builders (Noten::PlanInterval, PlanChord, PlanScale) and valid only while
// the theme and the reference note it was made for are current; any other spelling follows the key.
struct SpellingPlan {
  int32_t spiel = 0;            // theme it was made for (1 intervals, 2 chords, 3 melodies); 0 none
  int32_t reference = 0;        // ErsterTon (intervals, chords) or StartTon (melodies) it was made for
  int32_t reference_index = 0;  // spelling 0 to 16 of the reference's pitch class
  // Letters above the reference's letter for each pitch class counted up from it; -1 leaves that
  // pitch class to the key.
  std::array<int32_t, 12> letters{};
};
