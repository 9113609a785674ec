#pragma once
// The on-screen piano: 37 keys (relative pitch 0 to 36, MIDI notes 48 to 84) pressed with the mouse,
// and the entered answers every instrument shares: the marks (which keys carry a mark, which is the
// question's given note) and the entered pitch of each staff note. Nothing here draws: the keyboard's
// pictures and drawing are views/klavier_draw.h.
//
// Units: canvas pixels (y downwards); key columns are 21 px wide, column c starting at
// TastaturX + 21 c; white keys fill columns 7 (pitch 0) to 28 (pitch 36), a black key carries the
// column of the white key to its left.
//
// GUI thread only: the tick calls Check with the frame's press on every tick while the piano is the
// chosen instrument (shown or not), and the monochord, the MIDI input, the staff and the exercises
// mark keys and carry entries to the staff.
#include <array>
#include <cstdint>
#include <vector>

#include "core/text.h"
#include "views/asked.h"
#include "views/press.h"

class KlavierTyp {
 public:
  int32_t X = 0;     // white-key column
  int32_t Xadd = 0;  // offset of the pressed picture, the mark and a black key's hit box
  int32_t Typ = 0;   // 0 C or F, 1 another white key, 2 black key
  int32_t Midi = 0;  // relative pitch
  Text Name;         // "C#-Db", "H-Cb", ...
  int32_t On = 0;    // 1 while held by the mouse
  int32_t Marked = 0;

  // Tests the key against the mouse at loc_x, loc_y (locMausX, locMausY) and takes a new press; the
  // hit is reported through Erfolg. right_held: the press holds the right button; spiel_mode: the
  // theme whose rules the entered mark follows.
  int CheckOne(int32_t loc_x, int32_t loc_y, bool right_held, int32_t spiel_mode);

  static constexpr int kSlots = 19;
  // Keys below A under middle C are never marked: the staff and the answers start there.
  static constexpr int32_t kLowestMarked = 9;

  static inline int32_t Erfolg = 0;
  // Per octave the black keys, then the white ones, the top C last: a scan in list order tests a
  // black key before the white keys it overlaps.
  static std::vector<KlavierTyp> Liste;
  static inline int32_t TastaturX = 50;
  static inline int32_t TastaturY = 500;
  static inline int32_t locMausX = 0;
  static inline int32_t locMausY = 0;
  // The pitch newly entered in this check (-1: a button is down on the keyboard, nothing new). The
  // monochord uses it as its press latch and the MIDI input sets it too.
  static inline int32_t LastMidi = 0;
  // Index in Liste of the key pressed last; the top C until the first press.
  static inline int32_t Letzt = 36;

  // Answer mark slots in use: 1 for an interval, 3 for a chord, 0 for a melody.
  static inline int32_t MaxMarks = 0;
  // Slot 0 the question's given note (the reference), slots 1 to MaxMarks the answer; 0 is free.
  static inline std::array<int32_t, kSlots> Marks{};
  // Slot k: the entered pitch of staff note k (from 0); after an interval or chord transfer an
  // unfilled slot holds 1000 + k, above every pitch.
  static inline std::array<int32_t, kSlots> MidiListe{};

  // The 37 keys; start-up makes them with the pictures (PianoDrawing::Create).
  static void CreateKeys();
  // Appends a key; a MIDI note of 47 or less is folded into 48 to 59 first.
  static KlavierTyp& CreateOne(int32_t x, int32_t xadd, int32_t typ, int32_t midi, const Text& name);
  // The mouse test of the press, once per tick; a key entered is marked and written by the rules of
  // the question q.
  static void Check(const Press& press, const AskedQuestion& q);

  // --- Marks and their transfer to the staff -------------------------------------------------
  // first 1: the reference mark; 0: an answer mark by the rules of the theme spiel_mode (SpielMode).
  // right_held: the press that enters r holds the right button, which takes the mark off a pitch
  // marked already; the marks a question sets up come with no press.
  static void AddMark(int32_t r, int32_t first, int32_t spiel_mode, bool right_held = false);
  // A pitch entered on an instrument (key, fret, MIDI note) as an answer mark. In the chord theme a
  // pitch a semitone from an answer mark takes that mark's place: no chord asks two tones a semitone
  // apart, so the neighbour of a marked key mends a slip instead of adding a tone. Otherwise AddMark.
  static void EnterMark(int32_t r, int32_t spiel_mode, bool right_held);
  static void DeMarkAll();
  static void MarkMidi(int32_t r, int32_t flag);
  static void PianoMidiToNoten(const AskedQuestion& q);
  // Intervals and chords: the marked keys, in ascending order, onto the staff after the question's
  // first note.
  static void MarkedPianoMidiToNoten(const AskedQuestion& q);
  // Melodies: the key just entered onto the staff note under check, which then moves on within the
  // melody's notes.
  static void ThisPianoToNoten(const AskedQuestion& q);
  // The key of pitch r, found by search; nullptr when no key has that pitch.
  static KlavierTyp* KeyOf(int32_t r);
  // What a new entry (key, fret or MIDI note) does beside its marking: it sounds at once for 500 ms
  // and ends the red circles of an answer already judged.
  static void SoundAndClearErrors(int32_t r);
  // The dispatch of an entered pitch to the staff by the question's theme.
  static void EnteredToNoten(const AskedQuestion& q);
};
// Defined after the class: the list holds the class itself, complete only here.
inline std::vector<KlavierTyp> KlavierTyp::Liste;
