#pragma once
// A lesson of the user's lesson file: read into a lesson value, then applied to the exercise state
// (exercises/state.h).
//
// The lesson file is AppPfad + "Lektionen.ini", one section per lesson: "Intervall n", "Akkord n" or
// "Melodie n". Lists in it are bar lists of decimal integers ("|1|2|3|", "0|2|4|5|7|9|11"); empty
// fields are skipped and a field reads as its leading integer. The file is the student's own: any
// value, missing key or missing section loads without a hang and without writing outside the
// state's arrays. A loader never writes the file and never chooses or plays a question; its caller
// (the theme start, the lesson browser) does. The caller sets SpielMode first.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/text.h"

// The lesson file's full path.
Text LektionenDatei();

// Each loads section "<theme> n" (n without leading zeros): reads it (ReadLessonKeys, ReadLesson),
// says once a run per lesson file what of it is out of range, and applies it (ApplyLesson).
void LadeInterVallLektion(int n);
void LadeAkkordLektion(int n);
void LadeMelodieLektion(int n);

// The keys of one lesson section as the file holds them, "" where missing.
struct LessonKeys {
  Text taster, scala1, scala2, scala3, richtung, anzahl, schnell, shuffle;
};
// Each key of the section, read once through the ini cache.
LessonKeys ReadLessonKeys(const Text& file, const Text& section);

// The theme's answer buttons as the reader needs them: each id's solution (the first button with
// that id; the top-row buttons have none).
using ButtonSolutions = std::map<int, Text>;
// From the buttons the theme start made.
ButtonSolutions CurrentButtonSolutions();

// What a lesson sets in the exercise state. theme: 1 intervals, 2 chords, 3 melodies.
struct Lesson {
  int theme = 1;
  // Taster as the file writes it (TasterZeile); a melody lesson's combined buttons as their singles
  // (ButtonsAskingCombined), so that it asks and adjust mode shows the steps they stand for.
  Text taster;
  // Flags of IntervallErlaubt the lesson sets: intervals and melodies the semitones of the listed
  // single buttons' solutions, chords id - 1 of every listed id with a button (which reaches past
  // flag 12 for a button past the chords).
  std::array<int, 20> allowed{};
  // Rows 1 to 3 of ScalaTonErlaubt from Scala1 to Scala3 (rows 0 and 4 stay empty).
  std::array<std::array<int, 12>, 5> rows{};
  Text scala3;
  // Intervals and chords: the playing method 0 to 4 (a Richtung outside plays upwards).
  int method = 0;
  // Melodies: notes 2 to 18 (3 without a count), tempo divisor 1 or more, swing.
  int anzahl = 0;
  int schnell = 1;
  int shuffle = 0;
  // What of the file the lesson leaves out or brings into range, each as "Taster 0" or "Richtung=9"
  // (values cut to 12 characters), in the order of the keys above.
  std::vector<std::string> out_of_range;
};

// The lesson of the theme from its section's keys and the theme's answer buttons. Reads and writes
// nothing else.
Lesson ReadLesson(int theme, const LessonKeys& keys, const ButtonSolutions& buttons);

// Makes the lesson numbered n the loaded one: LastLektionNr, TasterZeile and the answer buttons, flags
// 0 to 12 of the allowed set cleared and the lesson's set, the three rows and Scala3, the method (the
// melody values for melodies; each theme leaves the other's alone) shown on button 31, a key note
// drawn from row 1 (C when it allows none), and a score reset.
void ApplyLesson(int n, const Lesson& lesson);

// The answer buttons a lesson of intervals (theme 1) or melodies (theme 3) made of `ids` lists, as a
// bar list "|a|b|" in increasing order: a combined button (4, 7, 13, 16) brings its two single buttons,
// whose intervals are the ones it stands for, since a combined button alone allows nothing. Melodies
// are entered note by note and take no combined button, so there its singles replace it. Every other
// id stays.
Text ButtonsAskingCombined(const std::vector<int>& ids, int theme);

// The solutions of the listed answer buttons, each followed by "|"; the combined buttons 4, 7, 13
// and 16 and ids without a button add nothing ("|1|2|3|4|5|" gives "00|01|02|03|" with the interval
// labels in place). The first form takes the buttons the theme start made.
Text LoesungenAlsListeAusString(const Text& ids);
Text LoesungenAlsListeAusString(const Text& ids, const ButtonSolutions& buttons);
// Row 1 to 3 of ScalaTonErlaubt becomes exactly the pitch classes of the list; fields outside 0 to 11
// are skipped, any other row is left alone.
void FindeErlaubteSkalenAusString(int row, const Text& list);
