#pragma once
// Choosing a question: pure functions of the lesson's rules, the chooser's memory of its previous
// question and a random generator. They read and write nothing program-wide; the presenters
// (exercises/questions.h) build the rules from the loaded lesson, hand in the generator of
// exercises/random.h and commit the chosen question. So the same rules, memory and seed give the
// same question.
//
// Pitches are relative as in exercises/state.h; a first note before the key lies in 12 to 23.
//
// A chooser draws first notes from row 2 of the rows, further notes from row 3 (both counted up from
// the key note), intervals, chords or melody steps from the allowed set, then moves the question into
// the key; in a key (views/letters.h) a chord's tones also stand on its degrees' letters, so the
// lesson asks only chords of its key. It returns none when the lesson allows no question at all (the
// student's own lesson file, or adjust mode with every answer switched off).
#include <array>
#include <optional>
#include <random>
#include <vector>

// What a chooser reads of the loaded lesson.
struct QuestionRules {
  // Flag k: k semitones (intervals, melody steps) or chord number k allowed; flags 0 to 16 count.
  std::array<int, 20> allowed{};
  // Rows of pitch-class flags: 2 first notes, 3 further notes.
  std::array<std::array<int, 12>, 5> rows{};
  // Key note, a pitch class.
  int key = 0;
  // Playing method 0 to 4 (any other plays upwards), for intervals and chords.
  int method = 0;
  // Notes per melody.
  int notes = 0;
  // Chord number k's tones above the root, as answer button k + 1 lists them; the fourth and
  // later are never played, and a chord of fewer than two is never asked.
  std::array<std::vector<int>, 13> chord_tones{};
};

// A chooser's memory of its previous question, kept for the whole run (zero before the first).
struct LastQuestion {
  // The first note before the key.
  int erster = 0;
  // The interval or chord number, or -1 when the lesson allowed three or fewer.
  int zufall = 0;
};

// A chosen question. theme is the chooser's: 1 interval, 2 chord, 3 melody.
struct Question {
  int theme = 0;
  // Intervals and chords: the question's notes with the key, root or first note first (vierte: a
  // triad's root octave). Melodies: erste is the first note before the key.
  int erste = 0;
  int zweite = 0;
  int dritte = 0;
  int vierte = 0;
  // The interval in semitones, the chord number or the melody's last step.
  int zufall = 0;
  // Direction: 0 upwards, 1 downwards, 2 together (chords; an interval played together counts as
  // upwards).
  int richtung = 0;
  // Milliseconds between the notes: intervals 500 (0 together), chords 250 (-250 from the top down,
  // 0 together), melodies 500 before the tempo divisor.
  int zeit_distanz = 0;
  // Melodies: the notes with the key. A melody of fewer than two notes draws no step, and then
  // zweite, zufall and richtung say nothing (step_drawn is false).
  std::vector<int> melodie;
  bool step_drawn = false;
  // What the chooser's memory holds after this question.
  LastQuestion remembered;
};

// The spacing of a chord's tones in direction richtung (0 up, 1 down, 2 together).
int ChordSpacing(int richtung);
// The directions a playing method gives a question: 0 up, 1 down, 2 together. A method outside 0 to 4
// plays upwards.
std::vector<int> DirectionsOf(int method);
// Number of the flags 0 to 16 of the allowed set that are set.
int AnzahlMoeglicheFragen(const std::array<int, 20>& allowed);
// The roots of row 2 on which the lesson can ask chord number chord (0 to 12): every tone in row 3 and,
// in a lesson whose row 3 is a key, every tone on its degree's letter in the key.
int ChordRoots(const QuestionRules& rules, int chord);
// A pitch class allowed in row 1 to 3, or -1 when the row allows none.
int WaehleTonausScala(const QuestionRules& rules, int row, std::mt19937& random);
// An allowed interval or chord number 0 to 12, or -1 when none is allowed.
int WaehleErlaubtesIntervall(const QuestionRules& rules, std::mt19937& random);

std::optional<Question> WaehleIntervall(const QuestionRules& rules, const LastQuestion& last,
                                        std::mt19937& random);
std::optional<Question> WaehleAkkord(const QuestionRules& rules, const LastQuestion& last,
                                     std::mt19937& random);
// A melody of rules.notes notes (at most 19), every step allowed and every note in row 3 and in the
// range 9 to 35 with the key; where no step reaches on, the melody is begun anew, and after many
// such dead ends the rest repeats the last note reached.
std::optional<Question> WaehleMelodie(const QuestionRules& rules, const LastQuestion& last,
                                      std::mt19937& random);
