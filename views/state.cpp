/*
 * Sets the playing field's five visibility flags, each only when its argument is zero or more.
 */
#include "views/state.h"

void Sichtbar(int alle, int antwort, int digital, int instrument, int noten) {
  if (alle >= 0) AlleButtonSichtbar = alle;
  if (antwort >= 0) AntwortButtonSichtbar = antwort;
  if (digital >= 0) DigitalSichtbar = digital;
  if (instrument >= 0) InstrumentSichtbar = instrument;
  if (noten >= 0) NotenSichtbar = noten;
}
