#include "exercises/answers.h"

#include <algorithm>
#include <vector>

#include "exercises/adjust.h"
#include "exercises/aids.h"
#include "exercises/asked.h"
#include "exercises/control.h"
#include "exercises/questions.h"
#include "exercises/scoring.h"
#include "exercises/state.h"
#include "sound/clock.h"
#include "sound/sound.h"
#include "views/buttons.h"
#include "views/face.h"
#include "views/klavier.h"
#include "views/noten.h"
#include "views/state.h"

namespace {

constexpr int32_t kIntervallPause = 2000;
constexpr int32_t kAkkordPause = 3000;

// Set while the left button is held after the face test has taken its press.
int WiederKlick = 0;

void AnswerNote(int32_t delay, int pitch) {
  QueueRelativeNote(ClockAdd(MillisecondClock(), delay), pitch, 80, 500);
}

void PlayQuestionInterval() {
  AnswerNote(0, ErsterTon);
  AnswerNote(ZeitDistanz, ZweiterTon);
}

bool Active(int id) {
  const ButtonTyp* b = ButtonTyp::FindeId(id);
  return b && b->Aktiv == 1;
}

// The reference on the first note, the answer's tones marked as by the clicking press and written on
// the staff.
void MarkAnswer(std::initializer_list<int> tones, const Press& press) {
  KlavierTyp::DeMarkAll();
  KlavierTyp::AddMark(ErsterTon, 1, SpielMode);
  for (int t : tones) KlavierTyp::AddMark(t, 0, SpielMode, press.MausRechts != 0);
  KlavierTyp::MarkedPianoMidiToNoten(AskedNow());
}

int PitchClass(int pitch) {
  return ((pitch % 12) + 12) % 12;
}

// True when the press was pending and is taken now.
bool Dispatch(int theme, const Press& press) {
  if (press.MausLinks + press.MausRechts <= 0 || press.MausHit != 1) return false;
  const int id = ButtonTyp::CheckAllButtons(EditMethode, press);
  if (id <= 0) return true;
  if (id <= 29) {
    if (theme == 2)
      EinAkkordButtton(id, press);
    else
      EinIntervallButtton(id, press);
    return true;
  }
  switch (id) {
    // Both drop what the current question still has queued (exercises/control.h).
    case 30:
      WechselLektionButton();
      break;
    case 31:
      WechselMethodeButton(-1);
      break;
    case 32:
      if (Active(32)) WaehleNextFrage();
      break;
    case 33:
      if (!Active(33) || !QuestionAsked) break;
      if (theme == 1) {
        ScalenHilfe(ErsterTon, ZweiterTon);
      } else if (theme == 2) {
        SpieleAkkordHilfe(ErsterTon, ZweiterTon, DritterTon, VierterTon, 100);
        SchalteMenus(1);
      } else {
        MelodieVergleich();
      }
      break;
    case 34:
      if (!Active(34) || !QuestionAsked) break;
      if (theme == 1)
        WaehleEinIntervall(0, 0);
      else if (theme == 2)
        WaehleEinAkkord(0, 0);
      else
        PlayMelodie();
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

bool Spiel_FindeIntervall(const Press& press) {
  return Dispatch(1, press);
}
bool Spiel_FindeAkkord(const Press& press) {
  return Dispatch(2, press);
}
bool Spiel_FindeMelodie(const Press& press) {
  return Dispatch(3, press);
}

int FindeButtonIntervall(int id) {
  const ButtonTyp* b = ButtonTyp::FindeId(id);
  const Text l = b ? b->Loesung : Text();
  if (Find(l, Right(u"00" + IntToText(InterVall), 2)) >= 0) return InterVall;
  const int v = TextToInt(Right(l, 2));
  if (l.size() < 3) return v;
  // The lists file may be the student's own: a code outside the flags is simply not allowed.
  const bool allowed = v >= 0 && v < static_cast<int>(IntervallErlaubt.size()) &&
                       IntervallErlaubt[static_cast<std::size_t>(v)] != 0;
  return allowed ? v : TextToInt(Left(l, 2));
}

void EinIntervallButtton(int id, const Press& press) {
  if (AntwortButtonSichtbar == 0) return;
  if (EditMethode == 1) {
    AendereInterVallLektion(id);
    return;
  }
  // No question yet (or one of another lesson): there is nothing to answer or listen against.
  if (!QuestionAsked) return;
  const int iv = FindeButtonIntervall(id);
  Noten::AllErrorChecksOff();
  const int t = SpielRichtung == 1 ? ErsterTon - iv : ErsterTon + iv;
  AnswerNote(0, ErsterTon);
  AnswerNote(ZeitDistanz, t);
  MarkAnswer({t}, press);
  if (press.MausLinks == 1 && SpielMode == 1) {
    PunkteStandAendern(iv == InterVall ? 1 : 0, kIntervallPause);
    if (iv != InterVall) Noten::ErrorCheckAn(2);
  } else {
    PunkteAddier -= kAnhoerPunkte;
  }
}

void EinAkkordButtton(int id, const Press& press) {
  if (EditMethode == 1) {
    AendereAkkordLektion(id);
    return;
  }
  if (!QuestionAsked) return;
  const ButtonTyp* b = ButtonTyp::FindeId(id);
  if (!b) return;
  const std::vector<int> offsets = BarListValues(b->Loesung, EmptyFields::Zero);
  if (offsets.size() < 2) return;
  Noten::AllErrorChecksOff();
  const int t2 = ErsterTon + offsets[0];
  const int t3 = ErsterTon + offsets[1];
  const int t4 = ErsterTon + (offsets.size() > 2 ? offsets[2] : 12);
  MarkAnswer({t2, t3, t4}, press);
  if (press.MausLinks == 1 && SpielMode == 2) {
    PianoLoestAkkord();
  } else {
    PunkteAddier -= kAnhoerPunkte;
    PlayAkkord(ErsterTon, t2, t3, t4, 100, 0);
  }
}

void CheckSmily(const Press& press) {
  if (press.MausLinks == 0) {
    WiederKlick = 0;
    return;
  }
  if (WiederKlick == 1) return;
  WiederKlick = 1;
  const int x = SmilyX();
  if (press.MausX < x || press.MausX > x + kSmilyBreit || press.MausY < kSmilyY ||
      press.MausY > kSmilyY + kSmilyHoch)
    return;
  if (!QuestionAsked) return;
  switch (SpielMode) {
    case 1:
      PianoLoestIntervall(KlavierTyp::Marks[1]);
      break;
    case 2:
      PianoLoestAkkord();
      break;
    case 3:
      NotenListeLoestMelodie();
      break;
    default:
      break;
  }
}

void PianoLoestIntervall(int r) {
  const bool right = r == ZweiterTon;
  if (right)
    PlayQuestionInterval();
  else
    Noten::ErrorCheckAn(2);
  PunkteStandAendern(right ? 1 : 0, kIntervallPause);
}

void PianoLoestAkkord() {
  KlavierTyp::MarkedPianoMidiToNoten(AskedNow());
  const auto& entered = KlavierTyp::MidiListe;
  const int root = PitchClass(ErsterTon);
  // What a teacher asks: each tone of the chord in some octave above the given root, whatever the
  // voicing. The root's own pitch class is given, so a triad's fourth tone (the root on top) never
  // has to be entered.
  std::vector<int> asked;
  for (int t : {ZweiterTon, DritterTon, VierterTon}) {
    const int pc = PitchClass(t);
    if (t > 0 && pc != root && std::find(asked.begin(), asked.end(), pc) == asked.end()) asked.push_back(pc);
  }
  std::vector<bool> found(asked.size(), false);
  // Staff notes that hold no further tone of the chord: the root again, a tone entered twice, or
  // nothing entered. A missing tone is circled on one of them, unless a wrong tone took its place.
  std::vector<int> spare;
  int wrong = 0;
  for (int j = 1; j <= 3; ++j) {
    const int e = entered[static_cast<std::size_t>(j)];
    const int pc = PitchClass(e);
    const auto it = std::find(asked.begin(), asked.end(), pc);
    if (e >= 1000 || pc == root) {
      spare.push_back(j);
    } else if (it == asked.end()) {
      Noten::ErrorCheckAn(j + 1);
      ++wrong;
    } else if (found[static_cast<std::size_t>(it - asked.begin())]) {
      spare.push_back(j);
    } else {
      found[static_cast<std::size_t>(it - asked.begin())] = true;
    }
  }
  const int missing = static_cast<int>(std::count(found.begin(), found.end(), false));
  for (int k = 0; k < missing - wrong && k < static_cast<int>(spare.size()); ++k)
    Noten::ErrorCheckAn(spare[static_cast<std::size_t>(k)] + 1);
  const bool right = wrong == 0 && missing == 0;
  if (right) PlayAkkord(ErsterTon, ZweiterTon, DritterTon, VierterTon, 0, 0);
  PunkteStandAendern(right ? 1 : 0, kAkkordPause);
}

int MelodieVergleich() {
  int right = 1;
  const int last =
      std::min(AnzahlNoten, static_cast<int>(std::min(Melodie.size(), KlavierTyp::MidiListe.size())));
  for (int i = 1; i < last; ++i) {
    if (KlavierTyp::MidiListe[static_cast<std::size_t>(i)] == Melodie[static_cast<std::size_t>(i)]) continue;
    Noten::ErrorCheckAn(i + 1);
    right = 0;
  }
  return right;
}

void NotenListeLoestMelodie() {
  const int right = MelodieVergleich();
  if (right == 1) PlayMelodie();
  PunkteStandAendern(right, AnzahlNoten * 500 + 1000);
}

void PianoLoest() {
  if (SpielMode == 1) PianoLoestIntervall(KlavierTyp::Marks[1]);
}

Text Space(int n) {
  return n > 0 ? Text(static_cast<std::size_t>(n), u' ') : Text();
}
