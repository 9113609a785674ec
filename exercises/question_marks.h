#pragma once
// A new question laid out for the answer: the first note as the piano's reference mark and the staff
// reset to the question's notes, all on ErsterTon's written position. Called by the question
// presenters on the GUI thread once ErsterTon holds the new question's first note.

// marks: answer slots of the theme (1 interval, 3 chord, 0 melody); notes and lang: the staff's
// count of notes and their length code. An interval's answer starts as the unison, so a face click
// before any key press judges the first note itself.
void FrageAufPianoUndNoten(int marks, int notes, int lang);
