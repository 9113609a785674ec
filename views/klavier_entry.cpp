// What the piano enters: the mouse test of its keys, and the pitches entered on any instrument
// carried onto the staff. Above both the piano and the staff: the staff reads the marks, the entry
// writes the staff.
#include <algorithm>

#include "sound/clock.h"
#include "sound/sound.h"
#include "views/klavier.h"
#include "views/noten.h"

int KlavierTyp::CheckOne(int32_t loc_x, int32_t loc_y, bool right_held, int32_t spiel_mode) {
  const bool hit = Typ == 2 ? 21 * X + Xadd < loc_x && loc_x < 21 * X + Xadd + 14 && loc_y < 76
                            : 21 * X < loc_x && loc_x < 21 * X + 21 && loc_y < 126;
  if (!hit) return 0;
  Erfolg = 1;
  if (On == 1) return 0;
  On = 1;
  EnterMark(Midi, spiel_mode, right_held);
  Letzt = static_cast<int32_t>(this - Liste.data());
  LastMidi = Midi;
  SoundAndClearErrors(Midi);
  return 0;
}

void KlavierTyp::Check(const Press& press, const AskedQuestion& q) {
  if (Liste.empty()) return;
  KlavierTyp& last = Liste[Letzt];
  Erfolg = last.On;
  last.On = 0;
  const int x = press.MausX, y = press.MausY;
  if (press.MausLinks + press.MausRechts == 0 || x < TastaturX || x > TastaturX + 616 || y < TastaturY ||
      y > TastaturY + 198)
    return;
  last.On = Erfolg;
  Erfolg = 0;
  locMausX = x - TastaturX - 3;
  locMausY = y - TastaturY - 66;
  LastMidi = -1;
  if (y - TastaturY >= 67) {
    for (KlavierTyp& k : Liste) {
      k.CheckOne(locMausX, locMausY, press.MausRechts != 0, q.spiel_mode);
      if (Erfolg == 1) break;
    }
    if (Erfolg == 1) {
      for (std::size_t i = 0; i < Liste.size(); ++i)
        if (static_cast<int32_t>(i) != Letzt) Liste[i].On = 0;
      if (LastMidi >= kLowestMarked) EnteredToNoten(q);
    }
  }
  if (Erfolg == 0) {
    // Off the keys: the melody entry starts again at the first note.
    if (Liste[Letzt].On == 1) {
      Liste[Letzt].On = 0;
    } else {
      Noten::WoCheck = 0;
    }
  }
}

void KlavierTyp::MarkedPianoMidiToNoten(const AskedQuestion& q) {
  const int32_t first = q.erster_ton;
  MidiListe[0] = 0;
  for (int32_t k = 1; k < kSlots; ++k) MidiListe[k] = 1000 + k;
  int32_t n = 0;
  for (const KlavierTyp& k : Liste)
    if (k.Marked == 1 && k.Midi != first && n < kSlots - 1) MidiListe[++n] = k.Midi;
  std::sort(MidiListe.begin(), MidiListe.end());
  MidiListe[0] = first;
  // The reference's pitch class follows the answer keys, so a chord entered without its top note
  // still reads root, third, fifth, root.
  const int32_t pc = ((first % 12) + 12) % 12;
  for (const KlavierTyp& k : Liste)
    if (k.Marked == 1 && k.Midi % 12 == pc && n < kSlots - 1) MidiListe[++n] = k.Midi;
  for (int32_t j = 0; j <= n && j < static_cast<int32_t>(Noten::Liste.size()); ++j)
    Noten::Liste[j].ChangeOne(Noten::ChromaVonMidi(MidiListe[j], q), 0);
}

void KlavierTyp::ThisPianoToNoten(const AskedQuestion& q) {
  const int32_t count = std::min(q.anzahl_noten, kSlots);
  if (Noten::WoCheck < 0 || Noten::WoCheck >= kSlots) Noten::WoCheck = 0;
  MidiListe[Noten::WoCheck] = LastMidi;
  // A melody of no notes has no next position: stay at the first.
  Noten::WoCheck = count > 0 ? (Noten::WoCheck + 1) % count : 0;
  for (int32_t j = 1; j < count && MidiListe[j] < 1000; ++j) {
    if (MidiListe[j] != 0 && j < static_cast<int32_t>(Noten::Liste.size()))
      Noten::Liste[j].ChangeOne(Noten::ChromaVonMidi(MidiListe[j], q), 0);
  }
}

void KlavierTyp::PianoMidiToNoten(const AskedQuestion& q) {
  if (LastMidi >= kLowestMarked) EnteredToNoten(q);
}

void KlavierTyp::EnteredToNoten(const AskedQuestion& q) {
  if (q.spiel_mode == 1 || q.spiel_mode == 2) {
    MarkedPianoMidiToNoten(q);
  } else if (q.spiel_mode == 3) {
    ThisPianoToNoten(q);
  }
}

void KlavierTyp::SoundAndClearErrors(int32_t r) {
  QueueRelativeNote(MillisecondClock(), r, 80, 500);
  Noten::AllErrorChecksOff();
}
