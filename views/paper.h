#pragma once
// The paper on the main canvas: the running text that tells the student what to do and how the last
// answer went. The exercises write it; the drawing, with its 500-ms cross-fade, is views/paper_draw.h.
#include "core/text.h"

// The text the paper shows; the exercises write it (and the paint routine, the prompt to choose a
// theme while there is none). A change starts a 500-ms cross-fade.
inline Text PapierText;
