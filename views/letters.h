#pragma once
// How a music teacher counts letters: C to E is two letters up whatever accidentals the notes carry.
// The staff's spelling (views/noten.h) writes a question's notes on these letters, and the chord
// chooser (exercises/questions_choice.h) asks in a key only the chords whose tones the key writes on
// them, so a chord is asked and written by the same count.
//
// Units: semitones above a reference note (an interval's first note, a chord's root, a key note), any
// octave; letters 0 to 6 above the reference's letter. Pure functions, callable from anywhere.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Letters from a note to the pitch s semitones above it: the interval's number less one (a major
// third down lands on the letter a minor sixth up does). -1 for the tritone, which is an augmented
// fourth or a diminished fifth alike.
int32_t IntervalLetters(int32_t s);

// The letters above the root of the chord tone t, among the chord's tones (all in semitones above
// the root): its degree, so the 6 of a diminished triad is a fifth and the 8 of an augmented one too.
int32_t DegreeLetters(int32_t t, const std::vector<int32_t>& tones);

// A chord that divides the octave into equal parts (the augmented triad, the diminished seventh) is
// the same chord on each of its tones: a key that holds its pitches holds it, whichever tone the
// question takes as its root.
bool DividesOctaveEvenly(const std::vector<int32_t>& tones);

// The key of a lesson whose scale row (flag 1 for the pitch class s semitones above the key note) is
// a seven-note key: seven pitch classes with the key note and no step wider than three semitones, as
// major, natural, harmonic and melodic minor and the church modes are. Each pitch class of it stands
// on its step's letter above the key note's, one letter per step; -1 outside the key. None for any
// other row (pentatonic, chromatic, whole tone, triads), which has no key to write in.
std::optional<std::array<int32_t, 12>> KeyLetters(const std::array<int, 12>& row);
