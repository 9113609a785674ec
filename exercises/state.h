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
