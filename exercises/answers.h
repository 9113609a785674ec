#pragma once
// Click dispatch and answer checking. Once per frame the paint routine hands the press on the canvas
// (views/press.h) to the click handler of the current theme, which takes it when it is pending and which
// carries out the canvas button under the mouse: an answer button answers the question (in adjust mode it
// switches the answer, see exercises/adjust.h), the top row switches the mode or the method, asks for the
// next question, for help or a repeat. An answer entered on the piano, the monochord, a MIDI keyboard or the
// staff (views/klavier.h: KlavierTyp::Marks and KlavierTyp::MidiListe) is confirmed with a click on the
// feedback face. Every judged answer is marked on piano and staff, its wrong notes are circled on the
// staff (staff note k counted from 1, note 1 the given first note) and it is scored.
//
// Pitches are relative (0 = MIDI note 48); answer notes go into the sound queue at volume 80 for
// 500 ms on channel 1, due on the millisecond clock. GUI thread only, inside the paint routine.
#include "core/text.h"
#include "views/press.h"

// The click handlers of the interval, chord and melody themes. A pending left or right press is taken
// by the first frame that sees it, on a button or not, so a press that starts beside every button does
// nothing even when the mouse then slides onto one. True when this call took the press: the caller
// then sets its latch from 1 to 2.
bool Spiel_FindeIntervall(const Press& press);
bool Spiel_FindeAkkord(const Press& press);
bool Spiel_FindeMelodie(const Press& press);

// An interval answer button: plays and marks the clicked interval from the first note; a left click
// in the interval theme is judged, a right click only listens and costs a credit. press: the click.
void EinIntervallButtton(int id, const Press& press);
// The interval a clicked button stands for in the current question: the question's own when the
// button's solution holds it (a two-interval button is right for either), else the solution's last
// interval when the lesson allows it, else its first.
int FindeButtonIntervall(int id);
// A chord answer button: marks the clicked chord on the root; a left click in the chord theme is
// judged, a right click plays the clicked chord and costs a credit. press: the click.
void EinAkkordButtton(int id, const Press& press);

// The face's click test of the press, every frame while the instrument is shown: one press acts at
// most once, and only when it starts inside the face. Judges the entered answer of the current theme.
void CheckSmily(const Press& press);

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
