#pragma once
// Click dispatch and answer checking. Once per frame the paint routine hands a pending press on the
// canvas to the click handler of the current theme, which carries out the canvas button under the
// mouse: an answer button answers the question (in adjust mode it switches the answer, see
// exercises/adjust.h), the top row switches the mode or the method, asks for the next question, for
// help or a repeat. An answer entered on the piano, the monochord, a MIDI keyboard or the staff
// (views/klavier.h: KlavierTyp::Marks and KlavierTyp::MidiListe) is confirmed with a click on the
// feedback face. Every judged answer is marked on piano and staff, its wrong notes are circled on the
// staff (staff note k counted from 1, note 1 the given first note) and it is scored.
//
// Pitches are relative (0 = MIDI note 48); answer notes go into the sound queue at volume 80 for
// 500 ms on channel 1, due on the millisecond clock. GUI thread only, inside the paint routine.
#include "core/text.h"

// The click handlers of the interval, chord and melody themes. A left or right press is taken
// (MausHit 1 becomes 2) by the first frame that sees it, on a button or not, so a press that starts
// beside every button does nothing even when the mouse then slides onto one.
void Spiel_FindeIntervall();
void Spiel_FindeAkkord();
void Spiel_FindeMelodie();

// An interval answer button: plays and marks the clicked interval from the first note; a left click
// in the interval theme is judged, a right click only listens and costs a credit.
void EinIntervallButtton(int id);
// The interval a clicked button stands for in the current question: the question's own when the
// button's solution holds it (a two-interval button is right for either), else the solution's last
// interval when the lesson allows it, else its first.
int FindeButtonIntervall(int id);
// A chord answer button: marks the clicked chord on the root; a left click in the chord theme is
// judged, a right click plays the clicked chord and costs a credit.
void EinAkkordButtton(int id);

// The face's click test, every frame while the instrument is shown: one press acts at most once, and
// only when it starts inside the face. Judges the entered answer of the current theme.
void CheckSmily();

// Right when the answer's second note r is the question's, octave and direction included.
void PianoLoestIntervall(int r);
// The marked chord against the question by pitch class above the root, in any voicing: right when
// every further tone of the chord is entered and nothing else but the root's octaves. A triad's
// fourth tone is its root, so it is never missing. Only wrong tones are circled; a missing tone is
// circled where a staff note shows the root or a doubled tone instead, unless a wrong tone stands
// in its place already.
void PianoLoestAkkord();
void NotenListeLoestMelodie();
// 1 when every entered melody note after the given first one equals the question's; circles the
// others.
int MelodieVergleich();
// The interval theme's keyboard answer, as the face click judges it.
void PianoLoest();
// n blanks; empty for n of 0 or less.
Text Space(int n);
