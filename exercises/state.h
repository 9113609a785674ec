#pragma once
// The running exercise: what the theme is, how it is played and answered, the loaded lesson, the
// current question and the score. Program-wide values owned by the exercises; the frame, the lessons
// and the settings read them. The views never read them: the frame and the exercises hand the views
// what they need as arguments.
//
// Pitches are relative: 0 is the C an octave below middle C (MIDI note 48), 36 the C two octaves
// above middle C; a pitch class is a pitch modulo 12, 0 = C.
#include <array>
#include <cstdint>

#include "core/text.h"

// Current theme: 0 none, 1 intervals, 2 chords, 3 melodies.
inline int SpielMode = 0;
// 1: the question is played before it is answered (listening); 0: dictation.
inline int FrageVorspielen = 0;
// Exercise mode: 0 practise, 1 adjust; it also picks how the answer column is laid out.
inline int EditMethode = 1;

// --- The loaded lesson ---------------------------------------------------------------------------
// Number of the lesson loaded last (the lesson browser preselects it).
inline int LastLektionNr = 0;
// The lesson's answer buttons as a bar list of ids, as the lesson file writes it ("|1|2|3|").
inline Text TasterZeile;
// Allowed set: flag k for k semitones (intervals, melody steps) or chord number k (chords). Only
// flags 0 to 16 ever matter; the loaders clear 0 to 12.
inline std::array<int, 20> IntervallErlaubt{};
// Rows of pitch-class flags: 1 the keys, 2 first notes, 3 further notes (2 and 3 counted up from the
// key note). Rows 0 and 4 stay empty.
inline std::array<std::array<int, 12>, 5> ScalaTonErlaubt{};
// Scala3 is the loaded lesson's list of further notes as its file writes it (the scale help reads
// it); the loaders leave Scala1 and Scala2 alone. The lesson wizard builds its own lists apart from
// these (lessons/wizard.h).
inline Text Scala1;
inline Text Scala2;
inline Text Scala3;
// Playing method: 0 upwards, 1 downwards, 2 simultaneously, 3 up or down per question, 4 any of the
// three per question.
inline int LektionMethode = 0;
// Melody lessons: notes per melody, tempo divisor (1 normal, 2 fast), 1 for a late second note (swing).
inline int AnzahlNoten = 0;
inline int SpielSchnell = 0;
inline int SpielShuffle = 0;
// Key note of the loaded lesson, a pitch class.
inline int StartTon = 0;
// Localised labels of the current theme's answer buttons 1 to 17 (entries 0 to 16).
inline std::array<Text, 22> IntervallNamen{};

// --- The current question ------------------------------------------------------------------------
// What a chooser has just built, before it becomes the question.
inline int ErsteWahl = 0;
inline int ZweiteWahl = 0;
inline int DritteWahl = 0;
inline int VierteWahl = 0;
// The chooser's draw: interval in semitones, chord number, or the last melody step.
inline int ZufallWahl = 0;
// Direction of the current question: 0 upwards, 1 downwards, 2 together (chords).
inline int SpielRichtung = 0;
// Milliseconds between the question's notes (negative: a chord played from the top down).
inline int ZeitDistanz = 0;
// The question: first note (interval start, chord root, melody start), further notes, the interval.
inline int ErsterTon = 0;
inline int ZweiterTon = 0;
inline int DritterTon = 0;
inline int VierterTon = 0;
inline int InterVall = 0;
// Notes of the current melody, key included; entries 0 to AnzahlNoten - 1 count.
inline std::array<int, 19> Melodie{};
// Whether the question above is one the student has been asked in the running lesson: answers, Help
// and Repeat work on it only then. A theme start or a lesson pick withdraws it until the next question
// is chosen, so nothing is judged against (or replayed from) another lesson's question.
inline bool QuestionAsked = false;

// --- What the paper says (PapierText itself is the paper's, views/paper.h) ---------------------
// The paper text of adjust mode for the current theme.
inline Text PapierWechselEditText;

// --- Score ---------------------------------------------------------------------------------------
// Credits still to win on the current question.
inline int FragePunkte = 0;
// Credits won or lost and not yet counted into Punkte; may be negative.
inline int PunkteAddier = 0;
// Credits shown in the score row, never below 0.
inline int Punkte = 0;
inline int SpielerRichtig = 0;
inline int SpielerFalsch = 0;
// End of the lesson's countdown on the millisecond clock; the score row shows the seconds left.
inline int32_t SpielerZeit = 0;

// --- Feedback face and adjust-mode rating --------------------------------------------------------
// Face over the neutral one: 0 none, 1 laughing, 2 sad; shown until the clock passes SmilyTimer.
inline int SmilyState = 0;
inline int32_t SmilyTimer = 0;
// Adjust mode: the possibility rating in percent of the answer button last switched on, and the number
// of possible questions behind it.
inline int Wahrscheinlichkeit = 0;
inline int Moeglichkeiten = 0;
