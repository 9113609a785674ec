/*
 * Builds the 37 piano keys and keeps the answer marks. Marks holds the reference in slot 0 and
 * answers in slots 1 up to the smaller of MaxMarks and kSlots - 1. Each key's Marked flag follows
 * the slots through MarkMidi. AddMark sets a reference, clearing all marks first, or places,
 * removes or moves an answer mark. EnterMark puts a chord-theme neighbour rule in front of
 * AddMark.
 */
#include "views/klavier.h"

#include <algorithm>
#include <cstdlib>

KlavierTyp& KlavierTyp::CreateOne(int32_t x, int32_t xadd, int32_t typ, int32_t midi, const Text& name) {
  // Low notes fold by pitch class, e.g. 40 becomes 52; storing midi - 48 gives keys 0 to 36.
  if (midi <= 47) midi = midi % 12 + 48;
  KlavierTyp& k = Liste.emplace_back();
  k.X = x;
  k.Xadd = xadd;
  k.Typ = typ;
  k.Midi = midi - 48;
  k.Name = name;
  return k;
}

void KlavierTyp::CreateKeys() {
  Liste.clear();
  struct Row {
    int dx, xadd, typ, semitone;
    const char16_t* name;
  };
  static const Row kOctave[12] = {
      {-6, 13, 2, 1, u"C#-Db"},  {-5, 15, 2, 3, u"D#-Eb"}, {-3, 13, 2, 6, u"F#-Gb"}, {-2, 14, 2, 8, u"G#-Ab"},
      {-1, 15, 2, 10, u"A#-Bb"}, {-6, 1, 0, 0, u"C-H#"},   {-5, -2, 1, 2, u"D-D"},   {-4, 0, 1, 4, u"E-Fb"},
      {-3, 1, 0, 5, u"F-E#"},    {-2, -2, 1, 7, u"G-G"},   {-1, -1, 1, 9, u"A-A"},   {0, 0, 1, 11, u"H-Cb"},
  };
  for (int o = 0; o < 3; ++o) {
    // w is the column of this octave's H; counting back from it puts the Cs on columns 7, 14 and
    // 21.
    const int w = 13 + 7 * o;
    for (const Row& r : kOctave) CreateOne(w + r.dx, r.xadd, r.typ, 48 + 12 * o + r.semitone, r.name);
  }
  CreateOne(28, 1, 0, 84, u"C-H#");
  // Three octaves of 12 keys come first, so the top C sits at index 36.
  Letzt = static_cast<int32_t>(Liste.size()) - 1;
}

KlavierTyp* KlavierTyp::KeyOf(int32_t r) {
  for (KlavierTyp& k : Liste)
    if (k.Midi == r) return &k;
  return nullptr;
}

void KlavierTyp::MarkMidi(int32_t r, int32_t flag) {
  // In AddMark the slot still records such a pitch; only its key stays unmarked.
  if (r < kLowestMarked) return;
  if (KlavierTyp* k = KeyOf(r)) k->Marked = flag;
}

void KlavierTyp::DeMarkAll() {
  for (KlavierTyp& k : Liste) k.Marked = 0;
  for (int32_t s = 0; s <= MaxMarks && s < kSlots; ++s) Marks[s] = 0;
}

void KlavierTyp::AddMark(int32_t r, int32_t first, int32_t spiel_mode, bool right_held) {
  // MaxMarks 0, as for a melody, gives no answer slots: only the reference is handled.
  const int32_t slots = std::min(MaxMarks, kSlots - 1);
  if (first == 1) {
    DeMarkAll();
    Marks[0] = r;
    MarkMidi(r, 1);
    return;
  }
  const int32_t m = Marks[0];
  if (r == m) {
    // The reference pressed again: in intervals the answer becomes the unison.
    if (spiel_mode == 1) {
      if (Marks[1] != r) MarkMidi(Marks[1], 0);
      Marks[1] = r;
    }
    return;
  }
  if (spiel_mode == 2 && r < m) return;  // no chord tone below the root
  if (slots <= 0) return;
  // A pitch already in a slot is freed by a right press and left alone by a left one.
  for (int32_t s = 1; s <= slots; ++s) {
    if (Marks[s] != r) continue;
    if (right_held) {
      Marks[s] = 0;
      MarkMidi(r, 0);
    }
    return;
  }
  for (int32_t s = 1; s <= slots; ++s) {
    if (Marks[s] != 0) continue;
    Marks[s] = r;
    MarkMidi(r, 1);
    return;
  }
  // All slots full: the nearest answer mark moves, the lower slot on a tie. A pitch 99 or more away
  // from every slot (only a stray MIDI note can be) changes nothing.
  int32_t nearest = -1, best = 99;
  // E.g. slots 12, 16 and 19 with r 17 give distances 5, 1 and 2, so the 16 moves to 17.
  for (int32_t s = 1; s <= slots; ++s) {
    const int32_t d = std::abs(Marks[s] - r);
    if (d < best) {
      best = d;
      nearest = s;
    }
  }
  if (nearest < 0) return;
  // A slot holding the reference's pitch after a unison keeps the reference key marked.
  if (Marks[nearest] != m) MarkMidi(Marks[nearest], 0);
  Marks[nearest] = r;
  MarkMidi(r, 1);
}

void KlavierTyp::EnterMark(int32_t r, int32_t spiel_mode, bool right_held) {
  const int32_t m = Marks[0];
  const int32_t slots = std::min(MaxMarks, kSlots - 1);
  // A marked pitch keeps the ordinary rules (a right press removes it).
  bool marked = false;
  for (int32_t s = 1; s <= slots; ++s) marked |= Marks[s] == r;
  // E.g. root 0 with marks 4 and 7: entering 8 replaces the 7, taking the first such slot in slot
  // order.
  if (spiel_mode == 2 && r > m && !marked) {
    for (int32_t s = 1; s <= slots; ++s) {
      if (Marks[s] == 0 || std::abs(Marks[s] - r) != 1) continue;
      if (Marks[s] != m) MarkMidi(Marks[s], 0);
      Marks[s] = r;
      MarkMidi(r, 1);
      return;
    }
  }
  AddMark(r, 0, spiel_mode, right_held);
}
