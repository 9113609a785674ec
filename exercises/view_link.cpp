/*
 * Each link is a lambda that reads the global when it is called, so later changes show without
 * linking again.
 */
#include "exercises/view_link.h"

#include "exercises/state.h"
#include "views/exercise_link.h"

void LinkViewsToExercise() {
  ExerciseLink::SpielMode = [] { return SpielMode; };
  ExerciseLink::ErsterTon = [] { return ErsterTon; };
  ExerciseLink::StartTon = [] { return StartTon; };
  ExerciseLink::AnzahlNoten = [] { return AnzahlNoten; };
}
