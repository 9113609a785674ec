#pragma once
// Pictures and fonts of the playing field, loaded once at start-up by the frame (DatenLaden) and kept
// for the run. A null picture or font draws nothing (platform/draw.h).
#include <array>

#include "platform/draw.h"

inline Image* Button = nullptr;      // answer buttons
inline Image* ButtonHoch = nullptr;  // control buttons
// Feedback faces: 0 neutral, 1 laughing, 2 sad, 3 saintly.
inline std::array<Image*, 9> Smily{};
inline Image* WahlKlavier = nullptr;
inline Image* WahlScala = nullptr;
inline Image* ZwanzigButton = nullptr;
// The soft shadow (700 x 250, opaque body, fading right and bottom edges) under the paper, the
// keyboard, the monochord and the staff; loaded with the piano keyboard.
inline Image* TastaturSchatten = nullptr;

inline ImageFont* ArialNormal = nullptr;
inline ImageFont* ArialAssi = nullptr;
inline ImageFont* ArialFett = nullptr;
inline ImageFont* Digital = nullptr;
