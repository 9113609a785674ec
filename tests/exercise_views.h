#pragma once
// The canvas buttons, the staff and the piano's keys as start-up makes them, for exercise code run
// without a window (tests, fuzz targets).
#include "exercises/state.h"
#include "views/buttons.h"
#include "views/klavier.h"
#include "views/noten.h"

inline void CreateExerciseViews() {
  ButtonTyp::Liste.clear();
  ErstelleAntwortButtons();
  Noten::CreateIt(450, 280, 330, 200, ErsterTon);
  KlavierTyp::Liste.clear();
  KlavierTyp::CreateKeys();
}
