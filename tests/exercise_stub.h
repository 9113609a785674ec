#pragma once
// The exercise values the views read, held by the test and linked as the exercises link theirs.
#include "views/exercise_link.h"

struct ExerciseStub {
  int spiel = 0, erster = 0, start = 0, anzahl = 0;
};
inline ExerciseStub exercise;

inline void LinkExerciseStub() {
  ExerciseLink::SpielMode = [] { return exercise.spiel; };
  ExerciseLink::ErsterTon = [] { return exercise.erster; };
  ExerciseLink::StartTon = [] { return exercise.start; };
  ExerciseLink::AnzahlNoten = [] { return exercise.anzahl; };
}
