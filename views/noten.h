#pragma once
// The staff: a framed window on the main canvas with a treble staff and the written notes of the
// current question or answer, and the spelling of pitches as notes. Nothing here draws: the note
// picture and the drawing are views/noten_draw.h.
//
// Units: canvas pixels (y downwards); pitches are relative pitches (0 = MIDI note 48, 12 = middle C).
// A written position is 17 x octave + spelling index (0 = the C of pitch 0, 17 = middle C); a staff
// step is 7 x octave + letter (7 = middle C; the five lines are steps 9, 11, 13, 15, 17).
//
// Called on the GUI thread only: the paint routine edits (ChangeOneAtMaus with the frame's press) after
// drawing, the tick's instrument checks and the exercises rewrite notes. CreateIt runs once at
// start-up before the first paint and before anything spells a note.
#include <array>
#include <cstdint>
#include <vector>

#include "core/text.h"
#include "views/asked.h"
#include "views/chroma.h"
#include "views/press.h"

class Noten {
 public:
  int32_t X = 0;           // x of the glyph frame, relative to NotenX
  int32_t Y = 0;           // staff step
  int32_t Lang = 0;        // length in eighths: 2-3 quarter, 4-6 half, 7-8 whole, else eighth
  int32_t BildNr = 0;      // frame of the note image strip
  int32_t ErrorCheck = 0;  // 1 while circled as wrong
  int32_t VorZeichen = 0;  // 0 none, 1 sharp, 2 flat
  int32_t ChromaPos = 0;   // written position

  // Rewrites the note at a written position; lang 0 keeps the length. A note already at pos keeps
  // everything, its length included.
  void ChangeOne(int32_t pos, int32_t lang);

  static constexpr int NOTEN_X = 60;  // left margin of the note area, relative to NotenX

  // In display order; the first is the question's given note, which the student does not edit.
  static std::vector<Noten> Liste;
  static inline int32_t NotenX = 0;  // FensterX + 20
  static inline int32_t NotenY = 0;  // FensterY - 10
  static inline int32_t SchreibX = 60;
  static inline int32_t NotenBreit = 0;  // width of one note column
  // The note under check: drawn with the green column, last edited, and the slot the next melody
  // entry from an instrument fills.
  static inline int32_t WoCheck = 0;
  static inline int32_t FensterH = 200;
  static inline int32_t FensterB = 0;
  static inline int32_t FensterX = 0;
  static inline int32_t FensterY = 0;
  static inline std::array<ChromaTyp, 17> Chroma{};

  // --- Spelling ------------------------------------------------------------------------------
  // Fills Chroma from the lists file's [NotenScroll]; a missing or malformed entry falls back to the
  // built-in spellings, so the spelling search never runs past its table.
  static void LadeChroma();
  static const std::array<ChromaTyp, 17>& BuiltInChroma();
  // The written position of pitch r in the key of the question q (the lesson's key note in melodies,
  // else the question's first note), or by the spelling plan made for q: a black key is written flat
  // when the key's flat list names it. A negative r gives 0.
  static int32_t ChromaVonMidi(int32_t r, const AskedQuestion& q);
  // The key's flat list, two-digit pitch classes separated by "|"; "" outside 0 to 10.
  static Text GetSkalaString(int32_t key);
  // The name token of r's spelling for the question q ("{{TON_2}}" for a D flat).
  static Text GetChromaNotenName(int32_t r, const AskedQuestion& q);

  // A lesson's key spelled: for each pitch class its spelling 0 to 16 in the key, -1 outside the key
  // and where the 17 spellings cannot write it (B# in C# harmonic minor).
  using KeySpelling = std::array<int32_t, 12>;
  // The key of a lesson on key note key whose scale row classes (flags counted up from the key note)
  // is a seven-note key (KeyLetters, views/letters.h), one letter per step, on the spelling of the
  // key note that writes the most of it; two where the key note's two spellings write as many (F#
  // major and Gb major), the key's own first; none for any other row.
  static std::vector<KeySpelling> SpellingsOfKey(int32_t key, const std::array<int, 12>& classes);

  // The question builders' spelling plans (SpellingPlan in views/chroma.h), made once the question's
  // notes are set and before the staff is laid out; ChromaVonMidi follows the plan while its theme
  // and reference note are current. Where a plan's letter cannot be written with the 17 spellings
  // (it would need Cb, Fb, E#, B# or a double accidental), that pitch keeps the key's spelling.
  //
  // In a lesson with a key (keys given) a question whose every note a spelling of the key writes is
  // written in the first such: G#-C# in E major, C#-G# in C# minor, F-Bb in Gb major, even where that
  // makes an augmented second of a minor third (Ab-B in C harmonic minor). A question with a note the
  // key cannot write (B# of C# harmonic minor) or a note outside it follows the rules below, as every
  // question of a lesson without a key.
  //
  // An interval: every pitch takes the letter its interval number above or below the first note
  // asks; the tritone keeps the key's spelling, an augmented fourth or a diminished fifth either way.
  // The first note keeps the key's spelling unless only its enharmonic twin lets the second note
  // (zweiter) be written right (C#-E, not Db-E).
  static void PlanInterval(int32_t erster, int32_t zweiter, const std::vector<KeySpelling>& keys = {});
  // A chord: each tone (semitones above the root) takes the letter of its degree over the root; the
  // root takes its twin when only the twin lets every tone be written; when neither does, the whole
  // chord keeps the key's spelling. Other pitches are spelled as intervals over the root.
  static void PlanChord(int32_t root, const std::vector<int32_t>& tones,
                        const std::vector<KeySpelling>& keys = {});
  // The plan that writes the pitches in the key, made for theme spiel and its reference note; false,
  // and no plan made, when the key does not write one of them.
  static bool PlanInKey(int32_t spiel, int32_t reference, const std::vector<int32_t>& pitches,
                        const KeySpelling& key);
  // A melody lesson's scale: classes[s] is 1 for the pitch class s semitones above the key note.
  // The scale's notes take one letter per step, as its own key signature writes them (C minor with
  // Eb, Ab and Bb; harmonic minor with its raised seventh); the key note takes the spelling that
  // writes most of them. Pitches outside the scale, and scales of more than seven notes, follow the key.
  static void PlanScale(int32_t key, const std::array<int, 12>& classes);
  static inline SpellingPlan Plan;
  static int32_t PitchOfPosition(int32_t pos);
  static int32_t StepOfPosition(int32_t pos);

  // --- The staff window --------------------------------------------------------------------
  // Start-up: the spellings, then the window set-up (the note picture: StaffDrawing::Create).
  static void CreateIt(int32_t x, int32_t y, int32_t w, int32_t h, int32_t erster_ton);
  // Places the window, empties it and puts the question's first note (erster_ton) into the
  // entered-pitch list.
  static void ChangeWindow(int32_t x, int32_t y, int32_t w, int32_t h, int32_t erster_ton);
  // Replaces the notes by n notes at one written position, spaced across the window; the entered
  // pitches of those notes start at the question's first note (erster_ton).
  static void ResetAll(int32_t n, int32_t pos, int32_t lang, int32_t erster_ton);
  static void CreateOne(int32_t pos, int32_t lang);
  // Note k counted from 0; nothing when there is none.
  static void ChangeOneAtPos(int32_t k, int32_t pos);
  // The mouse editing by the press; the paint routine calls it after drawing the staff while it shows.
  // q: the question being asked, whose theme decides what a press on the given note and a note below
  // a chord's root do, and which spells the notes written.
  static void ChangeOneAtMaus(const Press& press, const AskedQuestion& q);
  // The piano marks derived anew from the written notes by the rules of the theme (spiel_mode),
  // entered as by a press that holds the right button or not (right_held).
  static void SetPianoFromNotes(int32_t spiel_mode, bool right_held);
  // Every note, 500 ms apart.
  static void PlayNotenFenster();
  static void AllErrorChecksOff();
  // Note k counted from 1; nothing when there is none.
  static void ErrorCheckAn(int32_t k);
};
// Defined after the class: the list holds the class itself, complete only here.
inline std::vector<Noten> Noten::Liste;
