#pragma once
// Hands the views the exercise values they read at the moment of use (views/exercise_link.h): the
// theme, the question's first note, the lesson's key note and the melody's note count. Start-up
// calls it once before the first tick; tests that drive the views with the exercise state call it too.
void LinkViewsToExercise();
