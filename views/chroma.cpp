#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ini.h"
#include "core/paths.h"
#include "core/problem_texts.h"
#include "views/letters.h"
#include "views/noten.h"

namespace {

// Flats of each key: a black-key pitch class named here is written flat in that key, any other sharp.
// Keys 6 and 11 write everything sharp; C writes G# as the leading note of A minor.
const char16_t* const kFlatLists[11] = {
    u"01|03|06|10", u"01|03|06|08|10", u"08", u"01|03|06|08|10", u"10", u"06|08|10|03", u"",
    u"01|10",       u"01|03|06|08|10", u"03", u"01|03|08|10",
};

int32_t FloorDiv(int32_t a, int32_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int32_t Mod(int32_t a, int32_t b) {
  return a - b * FloorDiv(a, b);
}

// The table the spelling rule relies on: indexes in pitch order, every pitch class once or (black
// keys) twice with the sharp first and its flat directly after it.
bool SpellingsUsable(const std::array<ChromaTyp, 17>& c) {
  int32_t last = -1;
  for (int i = 0; i < 17; ++i) {
    if (c[i].Midi < 0 || c[i].Midi > 11 || c[i].NotenPos < 0 || c[i].NotenPos > 6 || c[i].VorZeichen < 0 ||
        c[i].VorZeichen > 2)
      return false;
    if (c[i].Midi < last || c[i].Midi > last + 1) return false;
    if (c[i].Midi == last && (c[i - 1].VorZeichen != 1 || c[i].VorZeichen != 2)) return false;
    last = c[i].Midi;
  }
  return last == 11;
}

// The key's spelling of pitch class m: its natural or sharp spelling, the flat one when the key's
// flat list names it.
int32_t KeyIndex(int32_t m, int32_t key) {
  const std::array<ChromaTyp, 17>& c = Noten::Chroma;
  int32_t i = 0;
  while (i < 16 && c[i].Midi != m) ++i;
  const Text two = Right(u"0" + IntToText(m), 2);
  if (c[i].VorZeichen > 0 && Contains(Noten::GetSkalaString(key), two) && i < 16) ++i;
  return i;
}

// The spelling of pitch class m on the letter so many letters above spelling ref's, or -1 where the
// 17 spellings have none (Cb, Fb, E#, B#, double accidentals).
int32_t LettersAbove(int32_t ref, int32_t letters, int32_t m) {
  const std::array<ChromaTyp, 17>& c = Noten::Chroma;
  const int32_t letter = Mod(c[ref].NotenPos + letters, 7);
  for (int32_t i = 0; i < 17; ++i)
    if (c[i].NotenPos == letter && c[i].Midi == m) return i;
  return -1;
}

// The other spelling of spelling i's pitch class (C# for Db), or i itself for a white key.
int32_t TwinOf(int32_t i) {
  const std::array<ChromaTyp, 17>& c = Noten::Chroma;
  if (i < 16 && c[i + 1].Midi == c[i].Midi) return i + 1;
  if (i > 0 && c[i - 1].Midi == c[i].Midi) return i - 1;
  return i;
}

// The letters a scale's step s semitones above its key note may stand on: its degree in major or
// minor; the raised fourth or lowered fifth, and the raised fifth or lowered sixth, either.
const std::vector<int32_t> kScaleLetters[12] = {{0},    {1}, {1},    {2}, {2}, {3},
                                                {3, 4}, {4}, {4, 5}, {5}, {6}, {6}};

}  // namespace

const std::array<ChromaTyp, 17>& Noten::BuiltInChroma() {
  static const std::array<ChromaTyp, 17> table = [] {
    struct Row {
      int pos, acc, midi;
    };
    const Row rows[17] = {{0, 0, 0}, {0, 1, 1}, {1, 2, 1},  {1, 0, 2},  {1, 1, 3}, {2, 2, 3},
                          {2, 0, 4}, {3, 0, 5}, {3, 1, 6},  {4, 2, 6},  {4, 0, 7}, {4, 1, 8},
                          {5, 2, 8}, {5, 0, 9}, {5, 1, 10}, {6, 2, 10}, {6, 0, 11}};
    std::array<ChromaTyp, 17> t;
    for (int i = 0; i < 17; ++i) {
      t[i].NotenPos = rows[i].pos;
      t[i].VorZeichen = rows[i].acc;
      t[i].Midi = rows[i].midi;
      t[i].Name = u"{{TON_" + IntToText(i) + u"}}";
    }
    return t;
  }();
  return table;
}

void Noten::LadeChroma() {
  std::array<ChromaTyp, 17> read;
  bool complete = true;
  for (int i = 0; i < 17 && complete; ++i) {
    const std::vector<Text> f =
        Split(IniClass::Lesen(DatenPfad + u"Listen.ini", u"NotenScroll", IntToText(i)), u"|");
    if (f.size() < 4) {
      complete = false;
      break;
    }
    read[i].NotenPos = TextToInt(f[0]);
    read[i].VorZeichen = TextToInt(f[1]);
    read[i].Midi = TextToInt(f[2]);
    read[i].Name = f[3];
  }
  if (complete && SpellingsUsable(read)) {
    Chroma = read;
    return;
  }
  ReportProblem(problem_text::kSpellingsIncomplete);
  Chroma = BuiltInChroma();
}

Text Noten::GetSkalaString(int32_t key) {
  if (key < 0 || key > 10) return u"";
  return kFlatLists[key];
}

int32_t Noten::ChromaVonMidi(int32_t r, const AskedQuestion& q) {
  if (r < 0) return 0;
  const int32_t spiel = q.spiel_mode;
  const int32_t reference = q.reference();
  const int32_t octave = r / 12, m = r % 12;
  if (Plan.spiel != 0 && Plan.spiel == spiel && Plan.reference == reference) {
    const int32_t s = Mod(r - reference, 12);
    if (s == 0) return 17 * octave + Plan.reference_index;
    const int32_t i = Plan.letters[s] >= 0 ? LettersAbove(Plan.reference_index, Plan.letters[s], m) : -1;
    if (i >= 0) return 17 * octave + i;
  }
  // C++'s % keeps the sign: a negative first note gives a negative key and so the empty list.
  return 17 * octave + KeyIndex(m, reference % 12);
}

std::vector<Noten::KeySpelling> Noten::SpellingsOfKey(int32_t key, const std::array<int, 12>& classes) {
  const std::optional<std::array<int32_t, 12>> letters = KeyLetters(classes);
  if (!letters) return {};
  // The key note takes the spelling that writes more of the key (D flat major, not C sharp major with
  // its E# and B#); where both write as many (F# major with E#, Gb major with Cb) the key has both,
  // the key's own first.
  const int32_t own = KeyIndex(Mod(key, 12), key % 12);
  std::vector<int32_t> tonics{own};
  if (TwinOf(own) != own) tonics.push_back(TwinOf(own));
  std::vector<KeySpelling> best;
  int32_t best_missing = INT32_MAX;
  for (int32_t tonic : tonics) {
    KeySpelling spelling;
    int32_t missing = 0;
    for (int32_t s = 0; s < 12; ++s) {
      const int32_t m = Mod(key + s, 12);
      const int32_t l = (*letters)[static_cast<std::size_t>(s)];
      spelling[static_cast<std::size_t>(m)] = l < 0 ? -1 : LettersAbove(tonic, l, m);
      missing += l >= 0 && spelling[static_cast<std::size_t>(m)] < 0;
    }
    if (missing < best_missing) best.clear();
    if (missing <= best_missing) {
      best.push_back(spelling);
      best_missing = missing;
    }
  }
  return best;
}

bool Noten::PlanInKey(int32_t spiel, int32_t reference, const std::vector<int32_t>& pitches,
                      const KeySpelling& key) {
  for (int32_t p : pitches)
    if (key[static_cast<std::size_t>(Mod(p, 12))] < 0) return false;
  const int32_t ref = key[static_cast<std::size_t>(Mod(reference, 12))];
  Plan = {spiel, reference, ref, {}};
  // A pitch the student enters outside the key is written as an interval over the reference.
  for (int32_t s = 0; s < 12; ++s) {
    const int32_t i = key[static_cast<std::size_t>(Mod(reference + s, 12))];
    Plan.letters[static_cast<std::size_t>(s)] =
        i < 0 ? IntervalLetters(s) : Mod(Chroma[i].NotenPos - Chroma[ref].NotenPos, 7);
  }
  return true;
}

void Noten::PlanInterval(int32_t erster, int32_t zweiter, const std::vector<KeySpelling>& keys) {
  for (const KeySpelling& key : keys)
    if (PlanInKey(1, erster, {erster, zweiter}, key)) return;
  Plan = {1, erster, KeyIndex(Mod(erster, 12), erster % 12), {}};
  for (int32_t s = 0; s < 12; ++s) Plan.letters[static_cast<std::size_t>(s)] = IntervalLetters(s);
  const int32_t letters = Plan.letters[Mod(zweiter - erster, 12)];
  auto writes = [&](int32_t first) {
    return letters < 0 || LettersAbove(first, letters, Mod(zweiter, 12)) >= 0;
  };
  const int32_t twin = TwinOf(Plan.reference_index);
  if (!writes(Plan.reference_index) && writes(twin)) Plan.reference_index = twin;
}

void Noten::PlanChord(int32_t root, const std::vector<int32_t>& tones, const std::vector<KeySpelling>& keys) {
  std::vector<int32_t> pitches{root};
  for (int32_t t : tones) pitches.push_back(root + t);
  for (const KeySpelling& key : keys)
    if (PlanInKey(2, root, pitches, key)) return;
  Plan = {2, root, KeyIndex(Mod(root, 12), root % 12), {}};
  for (int32_t s = 0; s < 12; ++s) Plan.letters[static_cast<std::size_t>(s)] = IntervalLetters(s);
  for (int32_t t : tones) Plan.letters[Mod(t, 12)] = DegreeLetters(t, tones);
  auto writes = [&](int32_t r) {
    return std::all_of(tones.begin(), tones.end(), [&](int32_t t) {
      return LettersAbove(r, Plan.letters[Mod(t, 12)], Mod(root + t, 12)) >= 0;
    });
  };
  const int32_t twin = TwinOf(Plan.reference_index);
  if (writes(Plan.reference_index)) return;
  if (writes(twin)) {
    Plan.reference_index = twin;
    return;
  }
  // A chord that would need Cb, Fb, E#, B# or a double accidental whichever way its root is written.
  Plan = {};
}

void Noten::PlanScale(int32_t key, const std::array<int, 12>& classes) {
  const int32_t today = KeyIndex(Mod(key, 12), key % 12);
  Plan = {3, key, today, {}};
  Plan.letters.fill(-1);
  std::vector<int32_t> steps;
  for (int32_t s = 0; s < 12; ++s)
    if (classes[static_cast<std::size_t>(s)] == 1) steps.push_back(s);
  if (steps.empty() || steps.size() > 7) return;
  const std::size_t n = steps.size();
  std::vector<std::vector<int32_t>> choices;
  for (std::size_t k = 0; k < n; ++k) {
    std::vector<int32_t> c = kScaleLetters[steps[k]];
    // A seven-note scale on its key note is written one letter per step, whatever its steps are.
    if (n == 7 && steps[0] == 0 && std::find(c.begin(), c.end(), static_cast<int32_t>(k)) == c.end())
      c.push_back(static_cast<int32_t>(k));
    choices.push_back(c);
  }
  // Lexicographic cost: notes the 17 spellings cannot write, letters used twice, a key note other than
  // the key's own, notes unlike the key's spelling.
  using Cost = std::array<int32_t, 4>;
  Cost best{INT32_MAX};
  std::vector<int32_t> best_letters;
  std::vector<int32_t> letters(n);
  const int32_t twin = TwinOf(today);
  for (int32_t tonic : {today, twin}) {
    std::function<void(std::size_t)> assign = [&](std::size_t k) {
      if (k < n) {
        for (int32_t l : choices[k]) {
          letters[k] = l;
          assign(k + 1);
        }
        return;
      }
      Cost cost{0, 0, tonic == today ? 0 : 1, 0};
      for (std::size_t j = 0; j < n; ++j) {
        const int32_t m = Mod(key + steps[j], 12);
        const int32_t i = LettersAbove(tonic, letters[j], m);
        if (i < 0) {
          ++cost[0];
          continue;
        }
        cost[3] += i != KeyIndex(m, key % 12);
      }
      std::vector<int32_t> distinct = letters;
      std::sort(distinct.begin(), distinct.end());
      cost[1] = static_cast<int32_t>(
          n - static_cast<std::size_t>(std::unique(distinct.begin(), distinct.end()) - distinct.begin()));
      if (cost < best) {
        best = cost;
        best_letters = letters;
        Plan.reference_index = tonic;
      }
    };
    assign(0);
    if (twin == today) break;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const int32_t s = steps[k];
    if (LettersAbove(Plan.reference_index, best_letters[k], Mod(key + s, 12)) >= 0)
      Plan.letters[static_cast<std::size_t>(s)] = best_letters[k];
  }
}

Text Noten::GetChromaNotenName(int32_t r, const AskedQuestion& q) {
  return Chroma[ChromaVonMidi(r, q) % 17].Name;
}

int32_t Noten::PitchOfPosition(int32_t pos) {
  const int32_t o = FloorDiv(pos, 17);
  return Chroma[pos - 17 * o].Midi + 12 * o;
}

int32_t Noten::StepOfPosition(int32_t pos) {
  const int32_t o = FloorDiv(pos, 17);
  return 7 * o + Chroma[pos - 17 * o].NotenPos;
}
