#include "exercises/questions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/language.h"
#include "exercises/control.h"
#include "exercises/lesson.h"
#include "exercises/random.h"
#include "exercises/state.h"
#include "sound/clock.h"
#include "sound/sound.h"
#include "views/buttons.h"
#include "views/klavier.h"
#include "views/noten.h"
#include "views/paper.h"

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
// One tick of the 20 Hz queue. A melody's notes last three quarters of its step, which a fast
// lesson ("Schnell") makes tiny: no note is shorter than a tick, and none has length 0, which the
// queue would never end (over MIDI the key would hang).
constexpr int kShortestNote = 50;

// Memory of the previous question, one per chooser, kept for the whole run.
int interval_last_erster = 0;
int interval_last_zufall = 0;
int chord_last_erster = 0;
int chord_last_zufall = 0;
int melody_last_erster = 0;

int PitchClass(int pitch) {
  return ((pitch % 12) + 12) % 12;
}
bool InRow(int row, int pitch) {
  return ScalaTonErlaubt[static_cast<std::size_t>(row)][static_cast<std::size_t>(PitchClass(pitch))] == 1;
}
bool Erlaubt(int k) {
  return IntervallErlaubt[static_cast<std::size_t>(k)] == 1;
}

std::vector<int> AllowedIn(int first, int last, auto allowed) {
  std::vector<int> v;
  for (int k = first; k <= last; ++k)
    if (allowed(k)) v.push_back(k);
  return v;
}
std::vector<int> RowClasses(int row) {
  return AllowedIn(0, 11, [row](int c) { return InRow(row, c); });
}

// The directions a playing method can give a question: 0 up, 1 down, 2 together. A method outside
// 0 to 4 (a hand-edited Richtung) plays upwards.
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
int DrawDirection(int method) {
  if (method == 3) return Rand(0, 1);
  if (method == 4) return Rand(0, 2);
  return method == 1 || method == 2 ? method : 0;
}

void QueueNote(int32_t due, int pitch, int volume, int length, int32_t message) {
  QueueRelativeNote(due, pitch, volume, length, message);
}

// Run-time tokens live in the active language's table, so the paper text that names them resolves
// them; with no valid language slot there is nowhere to put them.
void DefineRunTimeToken(const Text& name, const Text& text) {
  if (AktSprache >= 0 && AktSprache < static_cast<int>(Language.size()))
    DefineToken(Language[static_cast<std::size_t>(AktSprache)].get(), name, text);
}

// The new question's first note becomes the piano's reference mark; the answer uses max_marks slots.
void MarkFirstNote(int max_marks) {
  KlavierTyp::DeMarkAll();
  KlavierTyp::AddMark(ErsterTon, 1);
  KlavierTyp::MaxMarks = max_marks;
}

// Draws a first note (before the key) from row 2, avoiding the previous one while avoid is set.
int DrawFirstNote(bool avoid, int last) {
  int e = WaehleTonausScala(2) + 12;
  for (int r = 0; avoid && r < 10 && e == last; ++r) e = WaehleTonausScala(2) + 12;
  return e;
}

// --- Intervals -------------------------------------------------------------------------------------

struct IntervalCandidate {
  int erster, intervall, richtung;
};
int SecondNote(int erster, int intervall, int richtung) {
  return richtung == 1 ? erster - intervall : erster + intervall;
}
std::vector<IntervalCandidate> IntervalCandidates() {
  std::vector<IntervalCandidate> all;
  for (int p : RowClasses(2))
    for (int z : AllowedIn(0, 12, Erlaubt))
      for (int d : DirectionsOf(LektionMethode))
        if (InRow(3, SecondNote(p + 12, z, d))) all.push_back({p + 12, z, d});
  return all;
}

// --- Chords ----------------------------------------------------------------------------------------

// The chord's tones above the root; a chord needs two at least, the fourth and later are not played.
std::vector<int> ChordFields(int chord) {
  const ButtonTyp* b = ButtonTyp::FindeId(chord + 1);
  std::vector<int> fields = b ? BarListValues(b->Loesung) : std::vector<int>();
  if (fields.size() > 3) fields.resize(3);
  return fields;
}
bool ChordFits(int root, const std::vector<int>& fields) {
  if (fields.size() < 2) return false;
  return std::all_of(fields.begin(), fields.end(), [root](int f) { return InRow(3, root + f); });
}
struct ChordCandidate {
  int root, chord;
};
std::vector<ChordCandidate> ChordCandidates() {
  std::vector<ChordCandidate> all;
  for (int c : AllowedIn(0, 12, Erlaubt)) {
    const std::vector<int> fields = ChordFields(c);
    for (int p : RowClasses(2))
      if (ChordFits(p + 12, fields)) all.push_back({p + 12, c});
  }
  return all;
}

// --- Melodies --------------------------------------------------------------------------------------

bool MelodyNoteFits(int candidate) {
  const int pitch = candidate + StartTon;
  return InRow(3, candidate) && pitch >= kLowestNote && pitch <= kHighestMelodyNote;
}
struct Step {
  int size, richtung;
};
std::vector<Step> MelodySteps(int prev) {
  std::vector<Step> all;
  for (int s : AllowedIn(0, 12, Erlaubt))
    for (int d = 0; d < 2; ++d)
      if (MelodyNoteFits(d == 0 ? prev + s : prev - s) && !(s == 0 && d == 1)) all.push_back({s, d});
  return all;
}

// One further note from prev, drawn as the lesson asks: a repeat is accepted only now and then, less
// often the more repeats the melody already has. False at a dead end.
bool DrawMelodyNote(int k, int prev, int& weight, int& note) {
  const std::vector<Step> steps = MelodySteps(prev);
  if (steps.empty()) return false;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const int s = WaehleErlaubtesIntervall();
    ZufallWahl = s;
    if (s == 0) {
      if (Rand(0, AnzahlNoten + weight - (k - 1)) != 0) continue;
      weight = std::min(weight * 3, kMaxRepeatWeight);
    }
    SpielRichtung = Rand(0, 1);
    const int candidate = SpielRichtung == 0 ? prev + s : prev - s;
    ZweiteWahl = candidate;
    if (MelodyNoteFits(candidate)) {
      note = candidate;
      return true;
    }
  }
  const Step& step = steps[static_cast<std::size_t>(Rand(0, static_cast<int>(steps.size()) - 1))];
  ZufallWahl = step.size;
  SpielRichtung = step.richtung;
  note = ZweiteWahl = step.richtung == 0 ? prev + step.size : prev - step.size;
  return true;
}

}  // namespace

int AnzahlMoeglicheFragen() {
  return static_cast<int>(std::count(IntervallErlaubt.begin(), IntervallErlaubt.begin() + 17, 1));
}

std::vector<int> LessonDirections() {
  return SpielMode == 3 ? std::vector<int>{0, 1} : DirectionsOf(LektionMethode);
}

int WaehleTonausScala(int row) {
  if (row < 0 || row > 4 || RowClasses(row).empty()) return -1;
  int c = Rand(0, 11);
  while (!InRow(row, c)) c = Rand(0, 11);
  return c;
}

int WaehleErlaubtesIntervall() {
  if (AllowedIn(0, 12, Erlaubt).empty()) return -1;
  int z = Rand(0, 12);
  while (!Erlaubt(z)) z = Rand(0, 12);
  return z;
}

int WaehleErlaubtenAkkord() {
  return WaehleErlaubtesIntervall();
}

void MessageVorbereiten(int32_t message, int32_t delay) {
  SoundTyp::AddSound(ClockAdd(MillisecondClock(), delay), 0, 0, 0, 0, message, AudioChannel{}, 1.0f);
}

bool WaehleIntervall() {
  const std::vector<IntervalCandidate> candidates = IntervalCandidates();
  if (candidates.empty()) return false;
  int e = 0, z = 0, zweiter = 0;
  for (int a = 0;;) {
    e = DrawFirstNote(a <= 20, interval_last_erster);
    z = WaehleErlaubtesIntervall();
    for (int r = 0; a <= 19 && r < 10 && z == interval_last_zufall; ++r) z = WaehleErlaubtesIntervall();
    int d = DrawDirection(LektionMethode);
    SpielRichtung = d;
    ZeitDistanz = 500;
    zweiter = SecondNote(e, z, d);
    if (d == 2) {
      // Both notes sound together and count as upwards.
      ZeitDistanz = 0;
      SpielRichtung = 0;
    }
    ++a;
    if (InRow(3, zweiter)) break;
    if (a >= kMaxAttempts) {
      const IntervalCandidate& c =
          candidates[static_cast<std::size_t>(Rand(0, static_cast<int>(candidates.size()) - 1))];
      e = c.erster;
      z = c.intervall;
      zweiter = SecondNote(e, z, c.richtung);
      SpielRichtung = c.richtung == 1 ? 1 : 0;
      ZeitDistanz = c.richtung == 2 ? 0 : 500;
      break;
    }
  }
  ZufallWahl = z;
  interval_last_zufall = AnzahlMoeglicheFragen() > 3 ? z : -1;
  interval_last_erster = e;

  e += StartTon;
  zweiter += StartTon;
  // The second note stays within the sampled range, 9 to 36.
  if (zweiter > kHighestIntervalNote) {
    e -= 12;
    zweiter -= 12;
  } else if (zweiter < kLowestNote) {
    e += 12;
    zweiter += 12;
  }
  ErsteWahl = e;
  ZweiteWahl = zweiter;
  FragePunkte = 10;
  return true;
}

void PlayIntervall(int delay, int32_t message) {
  const int32_t now = MillisecondClock();
  QueueNote(ClockAdd(now, delay), ErsterTon, 80, 500, message);
  QueueNote(ClockAdd(now, delay + ZeitDistanz), ZweiterTon, 80, 500, 0);
}

void WaehleEinIntervall(int neu, int delay) {
  if (neu == 1) {
    const bool found = WaehleIntervall();
    if (found) {
      ErsterTon = ErsteWahl;
      ZweiterTon = ZweiteWahl;
      InterVall = ZufallWahl;
      MarkFirstNote(1);
      QuestionAsked = true;
      // The reference entered once more is the answer too: until the student marks another key,
      // the answer is the unison.
      KlavierTyp::AddMark(ErsterTon, 0);
      Noten::PlanInterval(ErsterTon, ZweiterTon);
      Noten::ResetAll(2, Noten::ChromaVonMidi(ErsterTon), 4);
    }
    MessageVorbereiten(SoundTyp::kEnableControls, 500);
    if (!found) return;
  }
  Noten::WoCheck = 1;
  if (FrageVorspielen == 1) {
    PapierText = Localize(u"{{Phrase12}}");
    PlayIntervall(delay, 0);
  } else {
    DefineRunTimeToken(u"AKTCHORD", ButtonTyp::FindeNameZuIntervall(InterVall));
    DefineRunTimeToken(u"AKTRICHT", Localize(SpielRichtung == 1 ? u" {{downwards}}" : u" {{upwards}}"));
    PapierText = Localize(u"{{Phrase13}}");
  }
}

bool WaehleAkkord() {
  const std::vector<ChordCandidate> candidates = ChordCandidates();
  if (candidates.empty()) return false;
  int e = 0, c = 0;
  std::vector<int> fields;
  for (int a = 0;;) {
    e = DrawFirstNote(a <= 20, chord_last_erster);
    c = WaehleErlaubtenAkkord();
    for (int r = 0; a <= 19 && r < 10 && c == chord_last_zufall; ++r) c = WaehleErlaubtenAkkord();
    ++a;
    fields = ChordFields(c);
    if (ChordFits(e, fields)) break;
    if (a >= kMaxAttempts) {
      const ChordCandidate& pick =
          candidates[static_cast<std::size_t>(Rand(0, static_cast<int>(candidates.size()) - 1))];
      e = pick.root;
      c = pick.chord;
      fields = ChordFields(c);
      break;
    }
  }
  ZufallWahl = c;
  int zweiter = e + fields[0];
  int dritter = e + fields[1];
  int vierter = fields.size() > 2 ? e + fields[2] : 0;
  ZeitDistanz = 250;
  const int d = DrawDirection(LektionMethode);
  SpielRichtung = d;
  chord_last_erster = e;
  chord_last_zufall = AnzahlMoeglicheFragen() > 3 ? c : -1;
  FragePunkte = 10;

  e += StartTon;
  zweiter += StartTon;
  dritter += StartTon;
  // A triad doubles its root an octave up as the fourth tone.
  vierter = vierter > 0 ? vierter + StartTon : e + 12;
  // The root stays within 12 to 24, so the top tone stays within the sampled range.
  if (e >= 25) {
    e -= 12;
    zweiter -= 12;
    dritter -= 12;
    vierter -= 12;
  }
  ErsteWahl = e;
  ZweiteWahl = zweiter;
  DritteWahl = dritter;
  VierteWahl = vierter;
  return true;
}

void PlayAkkord(int t1, int t2, int t3, int t4, int delay, int32_t message) {
  const int32_t now = MillisecondClock();
  QueueNote(ClockAdd(now, delay), t1 - 12, 80, 1000, message);
  int hold = 0;
  switch (SpielRichtung) {
    case 1:
      // From the top down: the top tone starts with the bass, the root comes last.
      delay += 750;
      ZeitDistanz = -250;
      break;
    case 2:
      ZeitDistanz = 0;
      hold = 1000;
      break;
    default:
      ZeitDistanz = 250;
      break;
  }
  const int length = std::abs(ZeitDistanz) + hold;
  if (t4 <= 0) t4 = t1 + 12;
  // The root is softer than the others, so the chord's colour comes through.
  QueueNote(ClockAdd(now, delay), t1, 50, length, 0);
  QueueNote(ClockAdd(now, delay + ZeitDistanz), t2, 80, length, 0);
  QueueNote(ClockAdd(now, delay + 2 * ZeitDistanz), t3, 80, length, 0);
  QueueNote(ClockAdd(now, delay + 3 * ZeitDistanz), t4, 80, length, 0);
}

void WaehleEinAkkord(int neu, int delay) {
  if (neu == 1) {
    const bool found = WaehleAkkord();
    if (found) {
      ErsterTon = ErsteWahl;
      ZweiterTon = ZweiteWahl;
      DritterTon = DritteWahl;
      VierterTon = VierteWahl;
      MarkFirstNote(3);
      QuestionAsked = true;
      Noten::PlanChord(ErsterTon, {ZweiterTon - ErsterTon, DritterTon - ErsterTon, VierterTon - ErsterTon});
      Noten::ResetAll(4, Noten::ChromaVonMidi(ErsterTon), 2);
    }
    MessageVorbereiten(SoundTyp::kEnableControls, 500);
    if (!found) return;
  }
  if (FrageVorspielen == 1) {
    PapierText = Localize(u"{{Phrase6}}");
    PlayAkkord(ErsterTon, ZweiterTon, DritterTon, VierterTon, delay, 0);
  } else {
    const ButtonTyp* b = ButtonTyp::FindeId(ZufallWahl + 1);
    DefineRunTimeToken(u"AKTCHORD", Noten::GetChromaNotenName(ErsterTon) + u"-" + (b ? b->Text : Text()));
    PapierText = Localize(u"{{Phrase7}}");
  }
}

bool WaehleMelodie() {
  if (RowClasses(2).empty()) return false;
  const int anzahl = std::clamp(AnzahlNoten, 0, static_cast<int>(Melodie.size()));
  const int e = DrawFirstNote(true, melody_last_erster);
  ErsteWahl = e;
  for (int restart = 0;; ++restart) {
    Melodie[0] = e;
    int weight = 1;
    int k = 1;
    for (; k < anzahl; ++k) {
      int note = 0;
      if (!DrawMelodyNote(k, Melodie[static_cast<std::size_t>(k - 1)], weight, note)) break;
      Melodie[static_cast<std::size_t>(k)] = note;
    }
    if (k >= anzahl) break;
    if (restart + 1 >= kMelodyRestarts) {
      // Still a melody the student can enter: the rest repeats the last note reached.
      for (; k < anzahl; ++k) Melodie[static_cast<std::size_t>(k)] = Melodie[static_cast<std::size_t>(k - 1)];
      break;
    }
  }
  ZeitDistanz = 500;
  melody_last_erster = e;
  for (int i = 0; i < anzahl; ++i) Melodie[static_cast<std::size_t>(i)] += StartTon;
  ErsterTon = Melodie[0];
  FragePunkte = 10;
  return true;
}

void PlayMelodie() {
  const int32_t now = MillisecondClock();
  const int step = ZeitDistanz / std::max(1, SpielSchnell);
  const int length = std::max(step * 3 / 4, kShortestNote);
  const int anzahl = std::clamp(AnzahlNoten, 0, static_cast<int>(Melodie.size()));
  for (int i = 0; i < anzahl; ++i) {
    int offset = 100 + (i + 1) * step;
    // Swing: every second note comes a third of a step late.
    if (i % 2 == 1) offset += static_cast<int>(std::floor(std::clamp(0.33 * SpielShuffle * step, -1e9, 1e9)));
    QueueNote(ClockAdd(now, offset), Melodie[static_cast<std::size_t>(i)], 80, length, 0);
  }
  Noten::WoCheck = 0;
}

void WaehleEineMelodie(int neu) {
  if (neu == 1) {
    const bool found = WaehleMelodie();
    if (found) {
      PapierText = Localize(u"{{Phrase3}}");
      // The melody is entered note by note on the staff, not as marks.
      MarkFirstNote(0);
      QuestionAsked = true;
      Noten::PlanScale(StartTon, ScalaTonErlaubt[3]);
      Noten::ResetAll(AnzahlNoten, Noten::ChromaVonMidi(ErsterTon), 2);
    }
    MessageVorbereiten(SoundTyp::kEnableControls, 1500);
    if (!found) return;
  }
  PlayMelodie();
}

void AskNewQuestion(int delay) {
  switch (SpielMode) {
    case 1:
      WaehleEinIntervall(1, delay);
      break;
    case 2:
      WaehleEinAkkord(1, delay);
      break;
    case 3:
      WaehleEineMelodie(1);
      break;
    default:
      break;
  }
}
