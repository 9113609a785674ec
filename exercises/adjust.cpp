#include "exercises/adjust.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "core/language.h"
#include "exercises/lesson.h"
#include "exercises/questions.h"
#include "exercises/questions_choice.h"
#include "exercises/state.h"
#include "views/buttons.h"
#include "views/paper.h"
#include "views/score.h"

namespace {

constexpr int kMaxRating = 99;
// Below this rating an answer is accepted with a warning that it is rare.
constexpr int kRare = 40;

// Only a flag of exactly 1 counts: a hand-edited lesson may leave other values behind.
bool FlagSet(int k) {
  return k >= 0 && k < static_cast<int>(IntervallErlaubt.size()) &&
         IntervallErlaubt[static_cast<std::size_t>(k)] == 1;
}
bool InRow(int row, int pitch_class) {
  return ScalaTonErlaubt[static_cast<std::size_t>(row)]
                        [static_cast<std::size_t>(((pitch_class % 12) + 12) % 12)] == 1;
}

// First notes p of row 2 whose tones p + o, for every offset o, all lie in row 3.
int PossibleFirstNotes(const std::vector<int>& offsets) {
  int n = 0;
  for (int p = 0; p < 12; ++p)
    if (InRow(2, p) && std::all_of(offsets.begin(), offsets.end(), [p](int o) { return InRow(3, p + o); }))
      ++n;
  return n;
}

// The questions of interval i the lesson can ask: a first note of row 2 and a second note of row 3
// i semitones away in each direction the lesson plays (a downward lesson asks its intervals from
// above).
int PossibleIntervalQuestions(int i) {
  int n = 0;
  for (int d : LessonDirections()) n += PossibleFirstNotes({d == 1 ? -i : i});
  return n;
}

// The rating of entry self among entries 0 to last, each counted by count.
int Rate(int self, int last, const std::function<int(int)>& count) {
  const int own = count(self);
  int best = own;
  int others = 0;
  for (int i = 0; i <= last; ++i) {
    if (i == self || !FlagSet(i)) continue;
    const int c = count(i);
    best = std::max(best, c);
    others += c;
  }
  Moeglichkeiten = others + (FlagSet(self) ? 0 : own);
  // No allowed answer is possible with these scales: nothing to compare with.
  if (best == 0) return 0;
  return 100 * own / best;
}

// The roots the lesson can ask chord number entry on, by the chooser's own test.
int ChordCount(int entry) {
  return ChordRoots(CurrentRules(), entry);
}

void SetFlagsFrom(const Text& list, int shift) {
  std::fill(IntervallErlaubt.begin(), IntervallErlaubt.begin() + 13, 0);
  for (int v : BarListValues(list))
    if (v - shift >= 0 && v - shift < static_cast<int>(IntervallErlaubt.size()))
      IntervallErlaubt[static_cast<std::size_t>(v - shift)] = 1;
}

struct Verdicts {
  const char16_t* impossible;
  const char16_t* rare;  // followed by the rating and "%)"
  const char16_t* added;
};
// Only a button just switched on gets a verdict; an impossible one goes off again.
void Verdict(ButtonTyp& b, int w, const Verdicts& v) {
  if (b.Aktiv != 1) return;
  if (w <= 0) {
    b.Aktiv = 0;
    PapierText = Localize(v.impossible);
  } else if (w < kRare) {
    PapierText = Localize(v.rare + IntToText(Wahrscheinlichkeit) + u"%)");
  } else {
    PapierText = Localize(v.added);
  }
}

void Flip(ButtonTyp& b) {
  b.Aktiv = b.Aktiv == 0 ? 1 : 0;
}

}  // namespace

int ErlaubtScalaDiesesIntervall(int iv) {
  return Rate(iv, 12, PossibleIntervalQuestions);
}

int ErlaubtScalaDiesenAkkord(int n) {
  return Rate(n - 1, 16, ChordCount);
}

void AendereInterVallLektion(int n) {
  ButtonTyp* b = ButtonTyp::FindeId(n);
  if (!b) return;
  Flip(*b);
  const std::vector<int> semitones = BarListValues(b->Loesung);
  auto semitone = [&](size_t i) { return i < semitones.size() ? semitones[i] : 0; };
  int w = ErlaubtScalaDiesesIntervall(semitone(0));
  Wahrscheinlichkeit = w;
  if (IsTwoIntervalButton(n)) {
    w += ErlaubtScalaDiesesIntervall(semitone(1));
    Wahrscheinlichkeit = w;
  }
  Wahrscheinlichkeit = std::min(Wahrscheinlichkeit, kMaxRating);
  Verdict(*b, w, {u"{{Phrase14}}", u"{{Phrase15}}(<", u"{{Phrase16}}"});
  for (const TwoIntervalButton& m : kTwoIntervalButtons) CheckMultiButtonErlaubt(m.id);
  ErstelleIntervallLektion();
}

void AendereAkkordLektion(int n) {
  ButtonTyp* b = ButtonTyp::FindeId(n);
  if (!b) return;
  Flip(*b);
  Wahrscheinlichkeit = std::min(ErlaubtScalaDiesenAkkord(n), kMaxRating);
  Verdict(*b, Wahrscheinlichkeit, {u"{{Phrase8}}", u"{{Phrase9}} (<", u"{{Phrase10}}"});
  ErstelleAkkordLektion();
}

void CheckMultiButtonErlaubt(int m) {
  ButtonTyp* b = ButtonTyp::FindeId(m);
  if (!b || b->Aktiv != 1) return;
  if (SpielMode == 3) {
    b->Aktiv = 0;
    PapierText = Localize(u"{{Phrase18}}");
  } else if (SpielMode == 1) {
    const ButtonTyp* s1 = ButtonTyp::FindeId(m - 1);
    const ButtonTyp* s2 = ButtonTyp::FindeId(m - 2);
    if ((!s1 || s1->Aktiv == 0) && (!s2 || s2->Aktiv == 0)) {
      b->Aktiv = 0;
      PapierText = Localize(u"{{Phrase17}}");
    }
  }
}

void ShowLessonFigures() {
  Wahrscheinlichkeit = kNoFigure;
  const bool chords = SpielMode == 2;
  Moeglichkeiten = 0;
  for (int i = 0; i <= (chords ? 16 : 12); ++i)
    if (FlagSet(i)) Moeglichkeiten += chords ? ChordCount(i) : PossibleIntervalQuestions(i);
}

void ErstelleIntervallLektion() {
  TasterZeile = ButtonTyp::AktiveAlsListe();
  FindeErlaubteIntervalleAusString(ButtonTyp::LoesungenAlsListe());
}

void ErstelleAkkordLektion() {
  TasterZeile = ButtonTyp::AktiveAlsListe();
  FindeErlaubteAkkordeAusString(TasterZeile);
}

void FindeErlaubteIntervalleAusString(const Text& list) {
  SetFlagsFrom(list, 0);
}

void FindeErlaubteAkkordeAusString(const Text& list) {
  SetFlagsFrom(list, 1);
}
