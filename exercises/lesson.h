#pragma once
// Loading one lesson of the user's lesson file into the exercise state (exercises/state.h).
//
// The lesson file is AppPfad + "Lektionen.ini", one section per lesson: "Intervall n", "Akkord n" or
// "Melodie n". Lists in it are bar lists of decimal integers ("|1|2|3|", "0|2|4|5|7|9|11"); empty
// fields are skipped and a field reads as its leading integer. The file is the student's own: any
// value, missing key or missing section loads without a hang and without writing outside the
// state's arrays. A loader never writes the file and never chooses or plays a question; its caller
// (the theme start, the lesson browser) does. The caller sets SpielMode first.
#include <vector>

#include "core/text.h"

// The lesson file's full path.
Text LektionenDatei();

// Each loads section "<theme> n" (n without leading zeros): answer buttons and allowed set, the
// three pitch-class rows, method or melody values, a freshly drawn key note, and a score reset.
void LadeInterVallLektion(int n);
void LadeAkkordLektion(int n);
void LadeMelodieLektion(int n);

// The solutions of the listed answer buttons, each followed by "|"; the combined buttons 4, 7, 13
// and 16 and ids without a button add nothing ("|1|2|3|4|5|" gives "00|01|02|03|" with the interval
// labels in place).
Text LoesungenAlsListeAusString(const Text& ids);
// Row 1 to 3 of ScalaTonErlaubt becomes exactly the pitch classes of the list; fields outside 0 to 11
// are skipped, any other row is left alone.
void FindeErlaubteSkalenAusString(int row, const Text& list);

// The non-empty fields of a bar list, each read as its leading integer.
std::vector<int> BarListValues(const Text& list);
