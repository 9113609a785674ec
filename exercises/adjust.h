#pragma once
// Adjust mode: an answer-button click switches that answer on or off in the running lesson, rated by
// how possible it is with the lesson's scales. A possible question is a first-note pitch class p of
// row 2 whose answer puts every further tone into row 3: a chord's tones above p, an interval's
// second tone above or below p in each direction the lesson plays; an answer's rating is its count
// of such questions against the best count among itself and the answers allowed now, in percent.
//
// Reads and writes the exercise state (IntervallErlaubt, TasterZeile, Wahrscheinlichkeit,
// Moeglichkeiten) and the answer buttons' Aktiv; writes PapierText with the verdict. Everything
// stays in memory: the lesson file is never written, the next lesson loaded replaces it all. Called
// by the click handlers on the GUI thread while EditMethode is 1.
#include "core/text.h"

// Rating in percent (0 when nothing is possible at all) of an interval of iv semitones;
// Moeglichkeiten becomes the count of possible questions of the allowed intervals other than iv,
// plus iv's own while iv is not allowed yet.
int ErlaubtScalaDiesesIntervall(int iv);
// The same for the chord of answer button n, over the chords of buttons 1 to 17. A button without
// two offsets in its solution, or no button at all, has no possible question.
int ErlaubtScalaDiesenAkkord(int n);

// Interval and melody themes: flips button n, rates it (a two-interval button by the sum of its two
// ratings), shows the verdict while it is on (switching it off again when nothing is possible), then
// re-checks the four two-interval buttons and rebuilds the lesson's button list and allowed set.
void AendereInterVallLektion(int n);
// Chord theme: the same with the chord rating.
void AendereAkkordLektion(int n);
// A two-interval button m that is on goes off in the melody theme, and in the interval theme when
// both of its single buttons m - 1 and m - 2 are off.
void CheckMultiButtonErlaubt(int m);

// The row adjust mode opens with: no rating yet (kNoFigure) and, as Moeglichkeiten, the possible
// questions of every answer the running lesson allows now. Called on entering adjust mode and when a
// lesson is loaded in it, so the row never shows figures of another lesson or theme.
void ShowLessonFigures();

void ErstelleIntervallLektion();
void ErstelleAkkordLektion();
// Flags 0 to 12 cleared, then flag v (intervals) or m - 1 (chord buttons) set for each field of the
// bar list; fields outside the 20 flags are skipped.
void FindeErlaubteIntervalleAusString(const Text& list);
void FindeErlaubteAkkordeAusString(const Text& list);
