#pragma once
// The question being asked, as the entered answer reads it (views/asked.h): taken from the exercise
// state at the moment of the call, so a question builder that spells its notes sets the question's
// first note before it asks.
#include "exercises/state.h"
#include "views/asked.h"

inline AskedQuestion AskedNow() {
  return {SpielMode, ErsterTon, StartTon, AnzahlNoten};
}
