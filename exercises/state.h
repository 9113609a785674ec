#pragma once
// The running exercise: what the theme is, how it is played and answered. Program-wide values owned
// by the exercises; the frame, the lessons and the settings read them. The views never read them: the
// frame and the exercises hand the views what they need as arguments.

// Current theme: 0 none, 1 intervals, 2 chords, 3 melodies.
inline int SpielMode = 0;
// 1: the question is played before it is answered (listening); 0: dictation.
inline int FrageVorspielen = 0;
// Seconds left of the lesson's countdown, shown in the score row.
inline int SpielerZeit = 0;
// Exercise mode: 0 practise, 1 adjust; it also picks how the answer column is laid out.
inline int EditMethode = 1;

// Score and feedback face, kept by the scoring; the score row and the face show them.
// Shown credits (never below 0) and credits still to be counted into them, positive or negative.
inline int Punkte = 0;
inline int PunkteAddier = 0;
// Right and wrong answers so far.
inline int SpielerRichtig = 0;
inline int SpielerFalsch = 0;
// Face over the neutral one: 0 none, 1 laughing, 2 sad; shown until the clock passes SmilyTimer.
inline int SmilyState = 0;
inline int32_t SmilyTimer = 0;
// Adjust mode: the possibility rating in percent of the answer button last switched on, and the number
// of possible questions behind it.
inline int Wahrscheinlichkeit = 0;
inline int Moeglichkeiten = 0;
