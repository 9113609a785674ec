#pragma once
// Presenting and playing the questions of the three themes.
//
// The choosers (exercises/questions_choice.h) build a question from the lesson's rules and return it;
// CommitQuestion is the one place it becomes the current question. The play functions only read the
// current question.
//
// A presenter (WaehleEinIntervall, WaehleEinAkkord, WaehleEineMelodie) with neu = 1 chooses a new
// question from the loaded lesson with the program's generator, commits it and queues message 5,
// which brings the control buttons back, also when no question exists (nothing of the current
// question changes then); any other neu presents the current question again. Notes go into the sound
// queue with absolute due times on the millisecond clock: Ton = relative pitch + 36, channel 1. Called
// on the GUI thread from queue message 3 (delay 0), the Next button and button 31 (delay 100) and
// Repeat.
#include <cstdint>
#include <vector>

#include "exercises/questions_choice.h"

// The choosers' rules from the loaded lesson (exercises/state.h) and the chord buttons' solutions.
QuestionRules CurrentRules();
// Makes q the current question: the chooser's values (ErsteWahl to VierteWahl, ZufallWahl,
// SpielRichtung, ZeitDistanz, FragePunkte 10 to win), the question itself (ErsterTon to VierterTon,
// InterVall, Melodie) and the memory of q's chooser for its next question. A value q's theme does not
// have keeps what it holds.
void CommitQuestion(const Question& q);

// The directions the current theme's questions take, as the choosers draw them: 0 up, 1 down, 2
// together (the second tone above the first). Intervals follow LektionMethode; melody steps go up
// and down whatever it says.
std::vector<int> LessonDirections();
// Queues a control entry (no sound) carrying the message, due delay ms from now.
void MessageVorbereiten(int32_t message, int32_t delay);

void WaehleEinIntervall(int neu, int delay);
// The current interval question's two notes from now + delay, ZeitDistanz apart; the first entry
// carries the message.
void PlayIntervall(int delay, int32_t message);

void WaehleEinAkkord(int neu, int delay);
// Bass an octave below t1 for 1000 ms, then the chord tones (t4 <= 0: t1's octave) in the current
// SpielRichtung: 250 ms apart upwards, from the top down 750 ms later, or all at once for 1000 ms.
// The bass carries the message.
void PlayAkkord(int t1, int t2, int t3, int t4, int delay, int32_t message);

void WaehleEineMelodie(int neu);
// The current melody from 600 ms after now, every ZeitDistanz / SpielSchnell ms, each note three
// quarters of that step long and never shorter than one tick (50 ms).
void PlayMelodie();

// A new question of the current theme, none without a theme: from queue message 3 with delay 0, from
// the Next button and button 31 with 100 (melodies take no delay).
void AskNewQuestion(int delay);
