#pragma once
// The running exercise: what the theme is, how it is played and answered. Program-wide values owned
// by the exercises; the frame, the lessons and the settings read them. The views never read them: the
// frame and the exercises hand the views what they need as arguments.

// Current theme: 0 none, 1 intervals, 2 chords, 3 melodies.
inline int SpielMode = 0;
// 1: the question is played before it is answered (listening); 0: dictation.
inline int FrageVorspielen = 0;
// When the lesson's countdown ends, on the millisecond clock; the score row shows the seconds left.
inline int SpielerZeit = 0;
// Exercise mode: 0 practise, 1 adjust; it also picks how the answer column is laid out.
inline int EditMethode = 1;

// Score of the running lesson: credits and the counts of right and wrong answers. A lesson's start
// (and OK in the lesson browser) zeroes them.
inline int Punkte = 0;
inline int SpielerRichtig = 0;
inline int SpielerFalsch = 0;
// Number of the current lesson of the theme: the lesson loaders set it, the lesson browser shows that
// lesson's page and selects it in its list.
inline int LastLektionNr = 0;
