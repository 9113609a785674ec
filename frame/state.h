#pragma once
// Program-wide values that the start-up, the event loop, the menus and the paint routine share.
// (The mouse state lives beside the event queue, platform/event.h; languages and folders in core/.)

// Current theme: 0 none, 1 intervals, 2 chords, 3 melodies.
inline int SpielMode = 0;
// What the playing field shows, each 0 or 1: all canvas buttons, the answer buttons, the score
// displays, the instrument with the feedback face, the staff.
inline int AlleButtonSichtbar = 0;
inline int AntwortButtonSichtbar = 0;
inline int DigitalSichtbar = 0;
inline int InstrumentSichtbar = 0;
inline int NotenSichtbar = 0;
// On-screen instrument: 0 piano keyboard, 1 monochord.
inline int AktInstrument = 0;
// 1: the question is played before it is answered (listening); 0: dictation.
inline int FrageVorspielen = 0;
inline int SpielerZeit = 0;
// Exercise mode: 0 practise, 1 adjust; it also picks how the answer column is laid out.
inline int EditMethode = 1;
// Left edge of the light bar and of the answer column, both following the window width.
inline int HellBalkenX = 650;
inline int AntwortButtonX = 800;

// Sets the five visibility flags in their order above; a negative argument leaves its flag as it is.
void Sichtbar(int alle, int antwort, int digital, int instrument, int noten);
