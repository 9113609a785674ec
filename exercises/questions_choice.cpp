#include "exercises/questions_choice.h"

#include <algorithm>
#include <cstddef>

#include "exercises/random.h"
#include "views/letters.h"

namespace {

// Attempts before a chooser stops drawing and takes one of the questions it enumerated. A lesson
// that allows any question finds one by drawing long before that in practice; the bound only makes
// the end certain.
constexpr int kMaxAttempts = 10000;
// A melody that runs into a dead end (no allowed step from the last note reaches an allowed note in
// range) is begun anew this often before the rest of it repeats its last note.
constexpr int kMelodyRestarts = 50;
// The weight after six repeats, the most a melody of 7 notes (the longest button 31 offers) can have.
// Only a longer melody from a lesson file meets the cap; above it a lesson that allows nothing but
// repeats would run every note into the attempt bound.
constexpr int kMaxRepeatWeight = 3 * 3 * 3 * 3 * 3 * 3;
// The second note of an interval lies in 9..36, a melody in 9..35 (relative pitch, key included).
constexpr int kLowestNote = 9;
constexpr int kHighestIntervalNote = 36;
constexpr int kHighestMelodyNote = 35;
// The melody store's size (exercises/state.h).
constexpr int kMelodyStore = 19;

int PitchClass(int pitch) {
  return ((pitch % 12) + 12) % 12;
}

// The lesson's rules with the draws that read them.
class Chooser {
 public:
  Chooser(const QuestionRules& lesson_rules, std::mt19937& random)
      : rules(lesson_rules), key_letters(KeyLetters(lesson_rules.rows[3])), random_(random) {}

  int Draw(int a, int b) { return Rand(random_, a, b); }

  bool InRow(int row, int pitch) const {
    return rules.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(PitchClass(pitch))] == 1;
  }
  bool Erlaubt(int k) const { return rules.allowed[static_cast<std::size_t>(k)] == 1; }

  template <typename Pred>
  static std::vector<int> AllowedIn(int first, int last, Pred allowed) {
    std::vector<int> v;
    for (int k = first; k <= last; ++k)
      if (allowed(k)) v.push_back(k);
    return v;
  }
  std::vector<int> RowClasses(int row) const {
    return AllowedIn(0, 11, [&](int c) { return InRow(row, c); });
  }
  std::vector<int> AllowedNumbers() const {
    return AllowedIn(0, 12, [&](int k) { return Erlaubt(k); });
  }

  int TonAusScala(int row) {
    if (row < 0 || row > 4 || RowClasses(row).empty()) return -1;
    int c = Draw(0, 11);
    while (!InRow(row, c)) c = Draw(0, 11);
    return c;
  }
  int ErlaubteZahl() {
    if (AllowedNumbers().empty()) return -1;
    int z = Draw(0, 12);
    while (!Erlaubt(z)) z = Draw(0, 12);
    return z;
  }
  int DrawDirection() {
    const int method = rules.method;
    if (method == 3) return Draw(0, 1);
    if (method == 4) return Draw(0, 2);
    return method == 1 || method == 2 ? method : 0;
  }
  // A first note (before the key) from row 2, avoiding the previous one while avoid is set.
  int DrawFirstNote(bool avoid, int last) {
    int e = TonAusScala(2) + 12;
    for (int r = 0; avoid && r < 10 && e == last; ++r) e = TonAusScala(2) + 12;
    return e;
  }
  template <typename T>
  const T& Pick(const std::vector<T>& all) {
    return all[static_cast<std::size_t>(Draw(0, static_cast<int>(all.size()) - 1))];
  }
  // The memory a question of number z leaves: the number only where the lesson allows more than three.
  LastQuestion Remember(int erster, int z) const {
    return {erster, AnzahlMoeglicheFragen(rules.allowed) > 3 ? z : -1};
  }

  const QuestionRules& rules;
  // The letters of the lesson's key, where row 3 is one.
  const std::optional<std::array<int32_t, 12>> key_letters;

 private:
  std::mt19937& random_;
};

// --- Intervals -------------------------------------------------------------------------------------

struct IntervalCandidate {
  int erster, intervall, richtung;
};
int SecondNote(int erster, int intervall, int richtung) {
  return richtung == 1 ? erster - intervall : erster + intervall;
}
std::vector<IntervalCandidate> IntervalCandidates(const Chooser& c) {
  std::vector<IntervalCandidate> all;
  for (int p : c.RowClasses(2))
    for (int z : c.AllowedNumbers())
      for (int d : DirectionsOf(c.rules.method))
        if (c.InRow(3, SecondNote(p + 12, z, d))) all.push_back({p + 12, z, d});
  return all;
}

// --- Chords ----------------------------------------------------------------------------------------

std::vector<int> ChordFields(const QuestionRules& rules, int chord) {
  std::vector<int> fields = rules.chord_tones[static_cast<std::size_t>(chord)];
  if (fields.size() > 3) fields.resize(3);
  return fields;
}
// Every tone in row 3; in a lesson with a key also on its degree's letter in the key, so that the key
// writes the chord as the chord it is: in C harmonic minor F-Ab-B is no diminished triad (its fifth
// would be Cb) and Ab-B-Eb no minor one. A chord that divides the octave evenly is the key's own on
// whichever of its tones it stands; a root outside the key leaves only the pitch test.
bool ChordFits(const Chooser& c, int root, const std::vector<int>& fields) {
  if (fields.size() < 2) return false;
  if (!std::all_of(fields.begin(), fields.end(), [&](int f) { return c.InRow(3, root + f); })) return false;
  if (!c.key_letters || DividesOctaveEvenly(fields)) return true;
  const std::array<int32_t, 12>& letters = *c.key_letters;
  const int32_t r = letters[static_cast<std::size_t>(PitchClass(root))];
  if (r < 0) return true;
  return std::all_of(fields.begin(), fields.end(), [&](int f) {
    const int32_t l = letters[static_cast<std::size_t>(PitchClass(root + f))];
    return ((l - r) % 7 + 7) % 7 == DegreeLetters(f, fields);
  });
}
struct ChordCandidate {
  int root, chord;
};
std::vector<ChordCandidate> ChordCandidates(const Chooser& c) {
  std::vector<ChordCandidate> all;
  for (int k : c.AllowedNumbers()) {
    const std::vector<int> fields = ChordFields(c.rules, k);
    for (int p : c.RowClasses(2))
      if (ChordFits(c, p + 12, fields)) all.push_back({p + 12, k});
  }
  return all;
}

// --- Melodies --------------------------------------------------------------------------------------

bool MelodyNoteFits(const Chooser& c, int candidate) {
  const int pitch = candidate + c.rules.key;
  return c.InRow(3, candidate) && pitch >= kLowestNote && pitch <= kHighestMelodyNote;
}
struct Step {
  int size, richtung;
};
std::vector<Step> MelodySteps(const Chooser& c, int prev) {
  std::vector<Step> all;
  for (int s : c.AllowedNumbers())
    for (int d = 0; d < 2; ++d)
      if (MelodyNoteFits(c, d == 0 ? prev + s : prev - s) && !(s == 0 && d == 1)) all.push_back({s, d});
  return all;
}

// One further note from prev, drawn as the lesson asks: a repeat is accepted only now and then, less
// often the more repeats the melody already has. Every step tried is left in q (the last one tried
// stands). False at a dead end.
bool DrawMelodyNote(Chooser& c, int k, int prev, int& weight, int& note, Question& q) {
  const std::vector<Step> steps = MelodySteps(c, prev);
  if (steps.empty()) return false;
  q.step_drawn = true;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const int s = c.ErlaubteZahl();
    q.zufall = s;
    if (s == 0) {
      if (c.Draw(0, c.rules.notes + weight - (k - 1)) != 0) continue;
      weight = std::min(weight * 3, kMaxRepeatWeight);
    }
    q.richtung = c.Draw(0, 1);
    const int candidate = q.richtung == 0 ? prev + s : prev - s;
    q.zweite = candidate;
    if (MelodyNoteFits(c, candidate)) {
      note = candidate;
      return true;
    }
  }
  const Step& step = c.Pick(steps);
  q.zufall = step.size;
  q.richtung = step.richtung;
  note = q.zweite = step.richtung == 0 ? prev + step.size : prev - step.size;
  return true;
}

}  // namespace

int ChordSpacing(int richtung) {
  return richtung == 1 ? -250 : richtung == 2 ? 0 : 250;
}

std::vector<int> DirectionsOf(int method) {
  switch (method) {
    case 1:
      return {1};
    case 2:
      return {2};
    case 3:
      return {0, 1};
    case 4:
      return {0, 1, 2};
    default:
      return {0};
  }
}

int AnzahlMoeglicheFragen(const std::array<int, 20>& allowed) {
  return static_cast<int>(std::count(allowed.begin(), allowed.begin() + 17, 1));
}

int ChordRoots(const QuestionRules& rules, int chord) {
  if (chord < 0 || chord >= static_cast<int>(rules.chord_tones.size())) return 0;
  std::mt19937 unused;
  const Chooser c(rules, unused);
  const std::vector<int> fields = ChordFields(rules, chord);
  int n = 0;
  for (int p : c.RowClasses(2)) n += ChordFits(c, p + 12, fields);
  return n;
}

int WaehleTonausScala(const QuestionRules& rules, int row, std::mt19937& random) {
  return Chooser(rules, random).TonAusScala(row);
}

int WaehleErlaubtesIntervall(const QuestionRules& rules, std::mt19937& random) {
  return Chooser(rules, random).ErlaubteZahl();
}

std::optional<Question> WaehleIntervall(const QuestionRules& rules, const LastQuestion& last,
                                        std::mt19937& random) {
  Chooser c(rules, random);
  const std::vector<IntervalCandidate> candidates = IntervalCandidates(c);
  if (candidates.empty()) return std::nullopt;
  Question q;
  q.theme = 1;
  int e = 0, z = 0, zweiter = 0;
  for (int a = 0;;) {
    e = c.DrawFirstNote(a <= 20, last.erster);
    z = c.ErlaubteZahl();
    for (int r = 0; a <= 19 && r < 10 && z == last.zufall; ++r) z = c.ErlaubteZahl();
    const int d = c.DrawDirection();
    zweiter = SecondNote(e, z, d);
    // Both notes sounding together count as upwards.
    q.richtung = d == 1 ? 1 : 0;
    q.zeit_distanz = d == 2 ? 0 : 500;
    ++a;
    if (c.InRow(3, zweiter)) break;
    if (a >= kMaxAttempts) {
      const IntervalCandidate& pick = c.Pick(candidates);
      e = pick.erster;
      z = pick.intervall;
      zweiter = SecondNote(e, z, pick.richtung);
      q.richtung = pick.richtung == 1 ? 1 : 0;
      q.zeit_distanz = pick.richtung == 2 ? 0 : 500;
      break;
    }
  }
  q.zufall = z;
  q.remembered = c.Remember(e, z);

  e += rules.key;
  zweiter += rules.key;
  // The second note stays within the sampled range, 9 to 36.
  if (zweiter > kHighestIntervalNote) {
    e -= 12;
    zweiter -= 12;
  } else if (zweiter < kLowestNote) {
    e += 12;
    zweiter += 12;
  }
  q.erste = e;
  q.zweite = zweiter;
  return q;
}

std::optional<Question> WaehleAkkord(const QuestionRules& rules, const LastQuestion& last,
                                     std::mt19937& random) {
  Chooser c(rules, random);
  const std::vector<ChordCandidate> candidates = ChordCandidates(c);
  if (candidates.empty()) return std::nullopt;
  int e = 0, k = 0;
  std::vector<int> fields;
  for (int a = 0;;) {
    e = c.DrawFirstNote(a <= 20, last.erster);
    k = c.ErlaubteZahl();
    for (int r = 0; a <= 19 && r < 10 && k == last.zufall; ++r) k = c.ErlaubteZahl();
    ++a;
    fields = ChordFields(rules, k);
    if (ChordFits(c, e, fields)) break;
    if (a >= kMaxAttempts) {
      const ChordCandidate& pick = c.Pick(candidates);
      e = pick.root;
      k = pick.chord;
      fields = ChordFields(rules, k);
      break;
    }
  }
  Question q;
  q.theme = 2;
  q.zufall = k;
  int zweiter = e + fields[0];
  int dritter = e + fields[1];
  int vierter = fields.size() > 2 ? e + fields[2] : 0;
  q.richtung = c.DrawDirection();
  q.zeit_distanz = ChordSpacing(q.richtung);
  q.remembered = c.Remember(e, k);

  e += rules.key;
  zweiter += rules.key;
  dritter += rules.key;
  // A triad doubles its root an octave up as the fourth tone.
  vierter = vierter > 0 ? vierter + rules.key : e + 12;
  // The root stays within 12 to 24, so the top tone stays within the sampled range.
  if (e >= 25) {
    e -= 12;
    zweiter -= 12;
    dritter -= 12;
    vierter -= 12;
  }
  q.erste = e;
  q.zweite = zweiter;
  q.dritte = dritter;
  q.vierte = vierter;
  return q;
}

std::optional<Question> WaehleMelodie(const QuestionRules& rules, const LastQuestion& last,
                                      std::mt19937& random) {
  Chooser c(rules, random);
  if (c.RowClasses(2).empty()) return std::nullopt;
  const int anzahl = std::clamp(rules.notes, 0, kMelodyStore);
  Question q;
  q.theme = 3;
  const int e = c.DrawFirstNote(true, last.erster);
  q.erste = e;
  // The first note always stands, even in a melody of no notes.
  std::vector<int>& m = q.melodie;
  m.assign(static_cast<std::size_t>(std::max(anzahl, 1)), 0);
  for (int restart = 0;; ++restart) {
    m[0] = e;
    int weight = 1;
    int k = 1;
    for (; k < anzahl; ++k) {
      int note = 0;
      if (!DrawMelodyNote(c, k, m[static_cast<std::size_t>(k - 1)], weight, note, q)) break;
      m[static_cast<std::size_t>(k)] = note;
    }
    if (k >= anzahl) break;
    if (restart + 1 >= kMelodyRestarts) {
      // Still a melody the student can enter: the rest repeats the last note reached.
      for (; k < anzahl; ++k) m[static_cast<std::size_t>(k)] = m[static_cast<std::size_t>(k - 1)];
      break;
    }
  }
  q.zeit_distanz = 500;
  q.remembered = {e, last.zufall};
  for (int i = 0; i < anzahl; ++i) m[static_cast<std::size_t>(i)] += rules.key;
  return q;
}
