#include "views/monochord.h"

#include "core/paths.h"
#include "sound/midi.h"
#include "views/klavier.h"
#include "views/pictures.h"
#include "views/state.h"

namespace {

// What a fret press and a played MIDI note share: the mark, the sound, the end of the red circles
// and the latch; the staff hears of it from A under middle C up.
void Enter(int32_t r, bool right_held) {
  KlavierTyp::EnterMark(r, right_held);
  KlavierTyp::SoundAndClearErrors(r);
  KlavierTyp::LastMidi = r;
  if (r >= 9) KlavierTyp::EnteredToNoten();
}

}  // namespace

void MonoChord::Create() {
  Tastatur = LoadImage(DatenPfad + u"MonoChord.png");
  Saite = LoadImage(DatenPfad + u"MonoSaite.png");
}

void MonoChord::Draw(int32_t erster_ton) {
  if (AktInstrument != 1) return;
  const int32_t tx = TastaturX, ty = TastaturY;
  SetAlpha(1.0);
  SetBlend(BlendMode::Alpha);
  SetColor(1, 1, 1);
  DrawSubImageRect(TastaturSchatten, tx + 683, ty + 1, 80, 110, 620, 0, 80, 110);
  DrawSubImageRect(TastaturSchatten, tx + 1, ty + 111, 467, 50, 0, 200, 467, 50);
  DrawSubImageRect(TastaturSchatten, tx + 467, ty + 111, 300, 50, 400, 200, 300, 50);
  SetColor(255, 255, 255);
  DrawImage(Tastatur, tx, ty);
  for (const KlavierTyp& k : KlavierTyp::Liste)
    if (k.Marked == 1) DrawOneMark(k.Midi, erster_ton);
  DrawImage(Saite, tx + 11, ty + 41);
}

void MonoChord::DrawOneMark(int32_t r, int32_t erster_ton) {
  SetAlpha(r == erster_ton ? 0.5 : 0.33);
  SetColor(122, 55, 0);
  DrawRect(TastaturX + MonoOffX + r * MonoBreit, TastaturY + 11, MonoBreit - 4, 76);
  SetAlpha(1.0);
  SetColor(255, 255, 255);
}

void MonoChord::Check(const Press& press) {
  const int32_t pressed = KlavierTyp::LastMidi;
  KlavierTyp::LastMidi = 0;
  const int32_t x = press.MausX, y = press.MausY;
  if (press.MausLinks + press.MausRechts == 0 || x < TastaturX + 13 || x > TastaturX + 645 ||
      y < TastaturY + 10 || y > TastaturY + 88)
    return;
  KlavierTyp::LastMidi = pressed;
  if (pressed != 0) return;
  const int32_t k = (x - TastaturX - 9) / MonoBreit;
  Enter(k + 8, press.MausRechts != 0);
}

void MonoChord::CheckFromExternesMidi(bool right_held) {
  const MidiMessageTyp m = MIDI::GetNextMessage();
  if (m.Typ != NOTE_ON_TYP || m.Volume < 2) return;
  Enter(m.Note - 48, right_held);
}
