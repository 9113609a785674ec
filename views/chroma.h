#pragma once
// One spelling of a pitch class: which letter it is written on and with which accidental. The staff
// keeps 17 of them per octave (C, C#, Db, D, ... B), read from the lists file at start-up
// (Noten::CreateIt); the spelling rule and the positions built on them are Noten's (views/noten.h).
#include <cstdint>

#include "core/text.h"

class ChromaTyp {
 public:
  int32_t VorZeichen = 0;  // accidental: 0 none, 1 sharp, 2 flat
  int32_t NotenPos = 0;    // letter as a step inside the octave: 0 C, 1 D, ... 6 B
  int32_t Midi = 0;        // pitch class, semitones above C
  Text Name;               // name token "{{TON_0}}" .. "{{TON_16}}", unlocalised
};
