#pragma once
// What the views read of the running exercise. The exercise state lives above the views, so its owner
// registers a reader for each value at start-up and the views ask at the moment of use: a question
// builder that spells its notes sets the question's first note before it calls. An unset reader
// reads 0 (no theme, no question).
#include <functional>

struct ExerciseLink {
  // Current theme: 0 none, 1 intervals, 2 chords, 3 melodies.
  static inline std::function<int()> SpielMode;
  // First note of the current question, relative pitch.
  static inline std::function<int()> ErsterTon;
  // Key note of the running lesson, relative pitch; the melodies are spelled in it.
  static inline std::function<int()> StartTon;
  // Notes of the current melody.
  static inline std::function<int()> AnzahlNoten;
};

inline int LinkedValue(const std::function<int()>& reader) {
  return reader ? reader() : 0;
}
