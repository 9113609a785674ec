#include "exercises/questions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "core/language.h"
#include "core/text.h"
#include "exercises/asked.h"
#include "exercises/random.h"
#include "exercises/state.h"
#include "sound/clock.h"
#include "sound/sound.h"
#include "views/buttons.h"
#include "views/klavier.h"
#include "views/noten.h"
#include "views/paper.h"

namespace {

// One tick of the 20 Hz queue. A melody's notes last three quarters of its step, which a fast
// lesson ("Schnell") makes tiny: no note is shorter than a tick, and none has length 0, which the
// queue would never end (over MIDI the key would hang).
constexpr int kShortestNote = 50;

// Memory of the previous question, one per chooser, kept for the whole run.
LastQuestion interval_last;
LastQuestion chord_last;
LastQuestion melody_last;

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
  KlavierTyp::AddMark(ErsterTon, 1, SpielMode);
  KlavierTyp::MaxMarks = max_marks;
}

// The lesson's key, where its scale is one: intervals and chords are written in it.
std::vector<Noten::KeySpelling> LessonKey() {
  return Noten::SpellingsOfKey(StartTon, ScalaTonErlaubt[3]);
}

// Chooses a question of the theme from the loaded lesson with the program's generator and commits it.
bool ChooseAndCommit(int theme) {
  const QuestionRules rules = CurrentRules();
  std::optional<Question> q;
  if (theme == 1) q = WaehleIntervall(rules, interval_last, Zufallsgenerator);
  if (theme == 2) q = WaehleAkkord(rules, chord_last, Zufallsgenerator);
  if (theme == 3) q = WaehleMelodie(rules, melody_last, Zufallsgenerator);
  if (!q) return false;
  CommitQuestion(*q);
  return true;
}

}  // namespace

QuestionRules CurrentRules() {
  QuestionRules rules;
  rules.allowed = IntervallErlaubt;
  rules.rows = ScalaTonErlaubt;
  rules.key = StartTon;
  rules.method = LektionMethode;
  rules.notes = AnzahlNoten;
  for (std::size_t k = 0; k < rules.chord_tones.size(); ++k) {
    const ButtonTyp* b = ButtonTyp::FindeId(static_cast<int>(k) + 1);
    if (b) rules.chord_tones[k] = BarListValues(b->Loesung, EmptyFields::Skipped);
  }
  return rules;
}

void CommitQuestion(const Question& q) {
  ErsteWahl = q.erste;
  ZeitDistanz = q.zeit_distanz;
  FragePunkte = 10;
  // A melody of fewer than two notes drew no step: the previous question's step stays.
  if (q.theme != 3 || q.step_drawn) {
    ZweiteWahl = q.zweite;
    ZufallWahl = q.zufall;
    SpielRichtung = q.richtung;
  }
  switch (q.theme) {
    case 1:
      interval_last = q.remembered;
      ErsterTon = q.erste;
      ZweiterTon = q.zweite;
      InterVall = q.zufall;
      break;
    case 2:
      chord_last = q.remembered;
      DritteWahl = q.dritte;
      VierteWahl = q.vierte;
      ErsterTon = q.erste;
      ZweiterTon = q.zweite;
      DritterTon = q.dritte;
      VierterTon = q.vierte;
      break;
    case 3:
      melody_last = q.remembered;
      for (std::size_t i = 0; i < q.melodie.size() && i < Melodie.size(); ++i) Melodie[i] = q.melodie[i];
      ErsterTon = Melodie[0];
      break;
    default:
      break;
  }
}

std::vector<int> LessonDirections() {
  return SpielMode == 3 ? std::vector<int>{0, 1} : DirectionsOf(LektionMethode);
}

void MessageVorbereiten(int32_t message, int32_t delay) {
  SoundTyp::AddSound(ClockAdd(MillisecondClock(), delay), 0, 0, 0, 0, message, SoundChannel{}, 1.0f);
}

void PlayIntervall(int delay, int32_t message) {
  const int32_t now = MillisecondClock();
  QueueNote(ClockAdd(now, delay), ErsterTon, 80, 500, message);
  QueueNote(ClockAdd(now, delay + ZeitDistanz), ZweiterTon, 80, 500, 0);
}

void WaehleEinIntervall(int neu, int delay) {
  if (neu == 1) {
    const bool found = ChooseAndCommit(1);
    if (found) {
      MarkFirstNote(1);
      QuestionAsked = true;
      // The reference entered once more is the answer too: until the student marks another key,
      // the answer is the unison.
      KlavierTyp::AddMark(ErsterTon, 0, SpielMode);
      Noten::PlanInterval(ErsterTon, ZweiterTon, LessonKey());
      Noten::ResetAll(2, Noten::ChromaVonMidi(ErsterTon, AskedNow()), 4, ErsterTon);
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

void PlayAkkord(int t1, int t2, int t3, int t4, int delay, int32_t message) {
  const int32_t now = MillisecondClock();
  QueueNote(ClockAdd(now, delay), t1 - 12, 80, 1000, message);
  // From the top down the top tone starts with the bass and the root comes last; together the tones
  // are held.
  const int spacing = ChordSpacing(SpielRichtung);
  if (SpielRichtung == 1) delay += 750;
  const int hold = SpielRichtung == 2 ? 1000 : 0;
  const int length = std::abs(spacing) + hold;
  if (t4 <= 0) t4 = t1 + 12;
  // The root is softer than the others, so the chord's colour comes through.
  QueueNote(ClockAdd(now, delay), t1, 50, length, 0);
  QueueNote(ClockAdd(now, delay + spacing), t2, 80, length, 0);
  QueueNote(ClockAdd(now, delay + 2 * spacing), t3, 80, length, 0);
  QueueNote(ClockAdd(now, delay + 3 * spacing), t4, 80, length, 0);
}

void WaehleEinAkkord(int neu, int delay) {
  if (neu == 1) {
    const bool found = ChooseAndCommit(2);
    if (found) {
      MarkFirstNote(3);
      QuestionAsked = true;
      Noten::PlanChord(ErsterTon, {ZweiterTon - ErsterTon, DritterTon - ErsterTon, VierterTon - ErsterTon},
                       LessonKey());
      Noten::ResetAll(4, Noten::ChromaVonMidi(ErsterTon, AskedNow()), 2, ErsterTon);
    }
    MessageVorbereiten(SoundTyp::kEnableControls, 500);
    if (!found) return;
  }
  if (FrageVorspielen == 1) {
    PapierText = Localize(u"{{Phrase6}}");
    PlayAkkord(ErsterTon, ZweiterTon, DritterTon, VierterTon, delay, 0);
  } else {
    const ButtonTyp* b = ButtonTyp::FindeId(ZufallWahl + 1);
    DefineRunTimeToken(u"AKTCHORD",
                       Noten::GetChromaNotenName(ErsterTon, AskedNow()) + u"-" + (b ? b->Text : Text()));
    PapierText = Localize(u"{{Phrase7}}");
  }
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
    const bool found = ChooseAndCommit(3);
    if (found) {
      PapierText = Localize(u"{{Phrase3}}");
      // The melody is entered note by note on the staff, not as marks.
      MarkFirstNote(0);
      QuestionAsked = true;
      Noten::PlanScale(StartTon, ScalaTonErlaubt[3]);
      Noten::ResetAll(AnzahlNoten, Noten::ChromaVonMidi(ErsterTon, AskedNow()), 2, ErsterTon);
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
