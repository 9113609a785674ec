#pragma once
// A lesson that can ask one question only, set straight into the exercise state: the first note (or
// root) on the key note, the one interval or chord allowed, every further note allowed.
#include <cstddef>

#include "exercises/state.h"

inline void AllowOneQuestion(int mode, int allowed, int key, int method) {
  SpielMode = mode;
  IntervallErlaubt.fill(0);
  IntervallErlaubt[static_cast<std::size_t>(allowed)] = 1;
  ScalaTonErlaubt[2].fill(0);
  ScalaTonErlaubt[2][0] = 1;
  ScalaTonErlaubt[3].fill(1);
  StartTon = key;
  LektionMethode = method;
}
