#include "exercises/control.h"

#include "exercises/state.h"
#include "sound/clock.h"

namespace {

constexpr int32_t kCountdownMs = 306000;

}  // namespace

void SpielReset() {
  SpielerZeit = ClockAdd(MillisecondClock(), kCountdownMs);
  Punkte = 0;
  SpielerRichtig = 0;
  SpielerFalsch = 0;
}

// The canvas buttons join here: until they stand, no button can be switched on or relabelled.
void IntervallButtonsAusString(const Text&) {}
void AkkordButtonsAusString(const Text&) {}
void WechselMethodeButton(int) {}
