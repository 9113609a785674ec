#include "views/noten.h"

#include <algorithm>

#include "sound/clock.h"
#include "sound/sound.h"
#include "views/klavier.h"

namespace {

void QueuePitch(int32_t zeit, int32_t pitch, int32_t volume, int32_t lang) {
  QueueRelativeNote(zeit, pitch, volume, lang);
}

// The editing's own press latch: a press held still is handled once, a drag at every new mouse
// position. (Shifting the shared mouse x to mark a press taken would let the melody window's right
// part take the same press twice, and would hand the other mouse users a wrong position.)
struct PressLatch {
  bool taken = false;
  int x = 0, y = 0;
};
PressLatch latch;

}  // namespace

void Noten::ChangeOne(int32_t pos, int32_t lang) {
  if (ChromaPos == pos) return;
  ChromaPos = pos;
  VorZeichen = Chroma[((pos % 17) + 17) % 17].VorZeichen;
  Y = StepOfPosition(pos);
  if (lang > 0) Lang = lang;
  if (Lang == 2 || Lang == 3) {
    BildNr = 5;
  } else if (Lang >= 4 && Lang <= 6) {
    BildNr = 3;
  } else if (Lang == 7 || Lang == 8) {
    BildNr = 2;
  } else {
    BildNr = 7;
  }
  // From the middle line up the stem hangs down.
  if (BildNr != 2 && Y > 12) BildNr += 1;
}

void Noten::CreateIt(int32_t x, int32_t y, int32_t w, int32_t h, int32_t erster_ton) {
  LadeChroma();
  Liste.clear();
  ChangeWindow(x, y, w, h, erster_ton);
}

void Noten::ChangeWindow(int32_t x, int32_t y, int32_t w, int32_t h, int32_t erster_ton) {
  FensterX = x;
  FensterY = y;
  FensterB = w;
  FensterH = h;
  NotenX = x + 20;
  NotenY = y - 10;
  Liste.clear();
  // The spacing of an empty staff: (w - 60) / (0 + 0.5).
  NotenBreit = (w - 60) * 2;
  SchreibX = NOTEN_X;
  WoCheck = 0;
  KlavierTyp::MidiListe[0] = erster_ton;
  // An empty window holds no question: until the next one, notes follow the key.
  Plan = {};
}

void Noten::CreateOne(int32_t pos, int32_t lang) {
  Noten n;
  if (Liste.empty()) SchreibX += NotenBreit / 4;
  n.X = SchreibX;
  SchreibX += NotenBreit;
  n.ChangeOne(pos, lang);
  Liste.push_back(n);
}

void Noten::ResetAll(int32_t n, int32_t pos, int32_t lang, int32_t erster_ton) {
  Liste.clear();
  NotenBreit = static_cast<int32_t>(static_cast<float>(FensterB - 60) / (static_cast<float>(n) + 0.5f));
  SchreibX = NOTEN_X;
  for (int32_t k = 0; k < n; ++k) CreateOne(pos, lang);
  WoCheck = 0;
  for (int32_t k = 0; k <= n && k < KlavierTyp::kSlots; ++k) KlavierTyp::MidiListe[k] = erster_ton;
}

void Noten::ChangeOneAtPos(int32_t k, int32_t pos) {
  if (k < 0 || k >= static_cast<int32_t>(Liste.size())) return;
  Liste[k].ChangeOne(pos, 0);
}

void Noten::AllErrorChecksOff() {
  for (Noten& n : Liste) n.ErrorCheck = 0;
}

void Noten::ErrorCheckAn(int32_t k) {
  if (k < 1 || k > static_cast<int32_t>(Liste.size())) return;
  Liste[k - 1].ErrorCheck = 1;
}

void Noten::SetPianoFromNotes(int32_t spiel_mode, bool right_held) {
  for (KlavierTyp& key : KlavierTyp::Liste) key.Marked = 0;
  for (int32_t s = 0; s <= KlavierTyp::MaxMarks && s < KlavierTyp::kSlots; ++s) KlavierTyp::Marks[s] = 0;
  for (std::size_t i = 0; i < Liste.size(); ++i)
    KlavierTyp::AddMark(PitchOfPosition(Liste[i].ChromaPos), i == 0 ? 1 : 0, spiel_mode, right_held);
}

void Noten::PlayNotenFenster() {
  const int32_t now = MillisecondClock();
  for (std::size_t k = 0; k < Liste.size(); ++k)
    QueuePitch(ClockAdd(now, 500 * static_cast<int32_t>(k)), PitchOfPosition(Liste[k].ChromaPos), 80, 375);
}

void Noten::ChangeOneAtMaus(const Press& press, const AskedQuestion& q) {
  const int32_t spiel_mode = q.spiel_mode;
  const int32_t mx = press.MausX, my = press.MausY;
  const bool in_band = press.MausLinks != 0 && mx >= FensterX && mx <= FensterX + FensterB &&
                       my >= FensterY + 21 && my <= FensterY + FensterH - 22;
  if (!in_band) {
    latch.taken = false;
    return;
  }
  if (latch.taken && latch.x == mx && latch.y == my) return;
  latch = {true, mx, my};

  const int32_t x = mx - NotenX;
  int32_t hit = -1;
  for (std::size_t i = 0; i < Liste.size(); ++i) {
    if (Liste[i].X - NotenBreit / 3 < x && x < Liste[i].X + (2 * NotenBreit) / 3) {
      hit = static_cast<int32_t>(i);
      break;
    }
  }
  if (hit < 0) {
    if (!SoundTyp::IsBussy()) {
      WoCheck = 0;
      PlayNotenFenster();
    }
    return;
  }
  AllErrorChecksOff();
  if (hit == 0) {
    if (SoundTyp::IsBussy()) return;
    if (spiel_mode == 3) WoCheck = 0;
    QueuePitch(MillisecondClock(), PitchOfPosition(Liste[0].ChromaPos), 40, 500);
    return;
  }
  WoCheck = hit;
  // 17 rows of 4 px per octave, middle C's row at NotenY + 170; both spellings of a black key's rows
  // give the key's spelling.
  const int32_t row = (NotenY - my + 170) / 4 + 17;
  if (row < 0) return;
  const int32_t o = row / 17, j = row % 17;
  const int32_t pos = ChromaVonMidi(Chroma[j].Midi, q) + 17 * o;
  const int32_t p = Chroma[j].Midi + 12 * o;
  Noten& note = Liste[hit];
  if (pos == note.ChromaPos) return;
  if (spiel_mode == 2 && p < KlavierTyp::MidiListe[0]) return;
  note.ChangeOne(pos, 0);
  SetPianoFromNotes(spiel_mode, press.MausRechts != 0);
  if (WoCheck < KlavierTyp::kSlots) KlavierTyp::MidiListe[WoCheck] = p;
  QueuePitch(MillisecondClock(), p, 40, 500);
}
