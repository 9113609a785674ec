#pragma once
// What the playing field shows and where, in canvas pixels. Program-wide values owned by the views;
// the frame's menus and layout and the exercises set them, the paint routine reads them.
#include "core/setting.h"

// What the playing field shows, each 0 or 1: all canvas buttons, the answer buttons, the score
// displays, the instrument with the feedback face, the staff.
inline int AlleButtonSichtbar = 0;
inline int AntwortButtonSichtbar = 0;
inline int DigitalSichtbar = 0;
inline int InstrumentSichtbar = 0;
inline int NotenSichtbar = 0;
// On-screen instrument: 0 piano keyboard, 1 monochord.
inline int AktInstrument = 0;
// The stored on-screen instrument. AktInstrument takes the stored number as it reads, so a value that
// is neither shows neither instrument.
inline constexpr Setting<int32_t> InstrumentSetting{u"Allgemein", u"Instrument", 0, 0, 1, &AktInstrument};
// Left edge of the light bar and of the answer column, both following the window width.
inline int HellBalkenX = 650;
inline int AntwortButtonX = 800;

// Sets the five visibility flags in their order above; a negative argument leaves its flag as it is.
void Sichtbar(int alle, int antwort, int digital, int instrument, int noten);
