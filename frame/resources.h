#pragma once
// Pictures and fonts that the playing field needs from the start; loaded once, kept for the run.
#include <array>

#include "platform/draw.h"

inline Image* Button = nullptr;      // answer buttons
inline Image* ButtonHoch = nullptr;  // control buttons
// Feedback faces: 0 neutral, 1 laughing, 2 sad, 3 saintly.
inline std::array<Image*, 9> Smily{};
inline Image* WahlKlavier = nullptr;
inline Image* WahlScala = nullptr;
inline Image* ZwanzigButton = nullptr;

inline ImageFont* ArialNormal = nullptr;
inline ImageFont* ArialAssi = nullptr;
inline ImageFont* ArialFett = nullptr;
inline ImageFont* Digital = nullptr;

void DatenLaden();
