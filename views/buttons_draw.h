#pragma once
// Drawing the canvas buttons (views/buttons.h) on the main canvas: the paint routine calls
// DrawAllButtons on every frame while the buttons show, with the frame's press, on the GUI thread.
// Canvas pixels, y downwards. Answer buttons wear the picture Button, the control row ButtonHoch
// (views/pictures.h); a picture not loaded draws nothing and the label still shows.
#include "core/text.h"
#include "views/buttons.h"
#include "views/press.h"

// Draws the button's picture tinted (inactive 177, held under the press's mouse 255, else 233 grey)
// and its label with a shadow, in the current font, shifted by offset. Answer buttons draw nothing
// while AntwortButtonSichtbar is 0.
void DrawButton(const ButtonTyp& b, int offset, const Press& press);
// Font ArialFett, then every button: answer buttons shifted by AntwortButtonX, the others not.
void DrawAllButtons(const Press& press);
// Centred on the point in the current font and colour, under the current scale.
void DrawCenterText(const Text& text, int x, int y);
