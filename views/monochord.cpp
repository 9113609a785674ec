#include "views/monochord.h"

#include "views/klavier.h"

namespace {

// What a fret press and a played MIDI note share: the mark, the sound, the end of the red circles
// and the latch; the staff hears of it from A under middle C up.
void Enter(int32_t r, bool right_held, const AskedQuestion& q) {
  KlavierTyp::EnterMark(r, q.spiel_mode, right_held);
  KlavierTyp::SoundAndClearErrors(r);
  KlavierTyp::LastMidi = r;
  if (r >= 9) KlavierTyp::EnteredToNoten(q);
}

}  // namespace

void MonoChord::Check(const Press& press, const AskedQuestion& q) {
  const int32_t pressed = KlavierTyp::LastMidi;
  KlavierTyp::LastMidi = 0;
  const int32_t x = press.MausX, y = press.MausY;
  if (press.MausLinks + press.MausRechts == 0 || x < TastaturX + 13 || x > TastaturX + 645 ||
      y < TastaturY + 10 || y > TastaturY + 88)
    return;
  KlavierTyp::LastMidi = pressed;
  if (pressed != 0) return;
  const int32_t k = (x - TastaturX - 9) / MonoBreit;
  Enter(k + 8, press.MausRechts != 0, q);
}

void MonoChord::CheckFromExternesMidi(int32_t typ, int32_t note, int32_t volume, bool right_held,
                                      const AskedQuestion& q) {
  if (typ != NOTE_ON_TYP || volume < 2) return;
  Enter(note - 48, right_held, q);
}
