#include <string>

#include "core/ini.h"
#include "core/paths.h"
#include "core/problem.h"
#include "views/exercise_link.h"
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
  ReportProblem("The lists file's note spellings [NotenScroll] are incomplete; the built-in ones are used.");
  Chroma = BuiltInChroma();
}

Text Noten::GetSkalaString(int32_t key) {
  if (key < 0 || key > 10) return u"";
  return kFlatLists[key];
}

int32_t Noten::ChromaVonMidi(int32_t r) {
  if (r < 0) return 0;
  const bool melody = LinkedValue(ExerciseLink::SpielMode) == 3;
  // C++'s % keeps the sign: a negative first note gives a negative key and so the empty list.
  const int32_t key = LinkedValue(melody ? ExerciseLink::StartTon : ExerciseLink::ErsterTon) % 12;
  const Text flats = GetSkalaString(key);
  const int32_t octave = r / 12, m = r % 12;
  int32_t i = 0;
  while (i < 16 && Chroma[i].Midi != m) ++i;
  const Text two = Right(u"0" + IntToText(m), 2);
  if (Chroma[i].VorZeichen > 0 && Contains(flats, two) && i < 16) ++i;
  return 17 * octave + i;
}

Text Noten::GetChromaNotenName(int32_t r) {
  return Chroma[ChromaVonMidi(r) % 17].Name;
}

int32_t Noten::PitchOfPosition(int32_t pos) {
  const int32_t o = FloorDiv(pos, 17);
  return Chroma[pos - 17 * o].Midi + 12 * o;
}

int32_t Noten::StepOfPosition(int32_t pos) {
  const int32_t o = FloorDiv(pos, 17);
  return 7 * o + Chroma[pos - 17 * o].NotenPos;
}
