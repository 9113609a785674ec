#pragma once
// Loads the playing field's pictures and fonts (views/pictures.h) and the chosen instrument's samples.
void DatenLaden();
