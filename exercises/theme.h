#pragma once
// Starting a theme from the Theme menu: the answer buttons labelled from the lists file, practise
// mode, lesson 1 of the theme, the staff sized for it, and the first question 300 ms later (queue
// message 3). The Theme menu sets FrageVorspielen before the call and the visibility flags after it.
// GUI thread only.

void ErstelleIntervallButtons();
void ErstelleAkkordButtons();
void ErstelleMelodieButtons();
