#pragma once
// Exercise control: keeps the answer buttons and the top row of canvas buttons (30 practise/adjust,
// 31 method or note count, 32 Next, 33 Help, 34 Repeat) in step with the running exercise; the button
// lists and the score reset it applies are in exercises/setup.h. Called by the theme start, the click
// handlers and the lesson browser, all on the GUI thread.
#include "core/text.h"

// -1: button 31 was clicked: the method (or the melody's note count) moves on and a new question
// starts. Any other value only shows the current method or note count on button 31.
void WechselMethodeButton(int a);

// 1: Next, Help and Repeat (32 to 34) inactive while a question starts; button 31 stays as it is.
// 0: buttons 31 to 34 active again (queue message 5, practise mode). Any other value does nothing.
void SchalteMenus(int s);
// Button 30: toggles between practise and adjust mode, with the paper text, the visibility of the
// playing field, the labels of buttons 30 and 32 to 34, a score reset and the lesson's button list
// applied anew. What the question still had queued is dropped: no pending next question replaces the
// adjust mode's instructions, no re-enable brings Next, Help and Repeat back in adjust mode. The
// question itself stays and can still be answered back in practise mode.
void WechselLektionButton();
// A new question of the running theme from the Next button (and button 31); what the old question
// still had queued is dropped first. Next, Help and Repeat stay inactive until the question's message 5.
void WaehleNextFrage();
// Withdraws the current question: its notes still to start and its pending messages (a next question
// after a right answer, a re-enable of the controls) are dropped, and nothing is judged against it
// any more (QuestionAsked), until the next question is chosen.
void WithdrawQuestion();
// A lesson picked in the lesson browser takes over the running exercise: the old question is withdrawn
// and lesson n of the current theme loaded (in adjust mode its figures shown; in practise Next, Help and
// Repeat inactive). Its first question waits for AskFirstQuestion: the browser still covers the field.
// Nothing without a theme.
void TakeOverLesson(int n);
// The taken-over lesson's first question, once the student is back on the field: in practise mode asked
// 300 ms from now, as at a theme start, with Next, Help and Repeat inactive until then. Adjust mode asks
// nothing (back in practise the paper asks for Next); nothing without a theme.
void AskFirstQuestion();
