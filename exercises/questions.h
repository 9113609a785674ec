#pragma once
// Choosing, presenting and playing the questions of the three themes.
//
// A chooser (WaehleIntervall, WaehleAkkord, WaehleMelodie) builds a question from the loaded lesson:
// first notes from row 2 of ScalaTonErlaubt, further notes from row 3, intervals, chords or melody
// steps from IntervallErlaubt, then the whole question moved into the key StartTon. It returns false
// when the lesson allows no question at all (the student's own lesson file, or adjust mode with every
// answer switched off); nothing of the current question changes then.
//
// A presenter (WaehleEinIntervall, WaehleEinAkkord, WaehleEineMelodie) with neu = 1 chooses a new
// question and queues message 5, which brings the control buttons back, also when no question
// exists; any other neu presents the current question again. Notes go into the sound queue with
// absolute due times on the millisecond clock: Ton = relative pitch + 36, channel 1. Called on the GUI
// thread from queue message 3 (delay 0), the Next button and button 31 (delay 100) and Repeat.
#include <cstdint>
#include <vector>

// Number of the flags 0 to 16 of IntervallErlaubt that are set.
int AnzahlMoeglicheFragen();
// A pitch class allowed in row 1 to 3 of ScalaTonErlaubt, or -1 when the row allows none.
int WaehleTonausScala(int row);
// An allowed interval 0 to 12, or -1 when none is allowed.
int WaehleErlaubtesIntervall();
// An allowed chord number 0 to 12, or -1 when none is allowed.
int WaehleErlaubtenAkkord();
// The directions the current theme's questions take, as the choosers draw them: 0 up, 1 down, 2
// together (the second tone above the first). Intervals follow LektionMethode; melody steps go up
// and down whatever it says.
std::vector<int> LessonDirections();
// Queues a control entry (no sound) carrying the message, due delay ms from now.
void MessageVorbereiten(int32_t message, int32_t delay);

bool WaehleIntervall();
void WaehleEinIntervall(int neu, int delay);
// The current interval question's two notes from now + delay; the first entry carries the message.
void PlayIntervall(int delay, int32_t message);

bool WaehleAkkord();
void WaehleEinAkkord(int neu, int delay);
// Bass an octave below t1 for 1000 ms, then the chord tones (t4 <= 0: t1's octave) in the current
// SpielRichtung: 250 ms apart upwards, from the top down 750 ms later, or all at once for 1000 ms.
// The bass carries the message.
void PlayAkkord(int t1, int t2, int t3, int t4, int delay, int32_t message);

bool WaehleMelodie();
void WaehleEineMelodie(int neu);
// The current melody from 600 ms after now, every ZeitDistanz / SpielSchnell ms, each note three
// quarters of that step long and never shorter than one tick (50 ms).
void PlayMelodie();

// A new question of the current theme, none without a theme: from queue message 3 with delay 0, from
// the Next button and button 31 with 100 (melodies take no delay).
void AskNewQuestion(int delay);
