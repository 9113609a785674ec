// The input is the student's lesson file. Every loader runs over every lesson number the file names
// (and a few fixed ones), then the question choosers, the method button and two adjust-mode switches
// over what was loaded, on a fixed clock and a generator seeded from the input. Beyond "no crash, no
// hang": the loaded values stay within the ranges the exercise state documents, every question lies
// in the loaded lesson and the sampled range, and loading never changes the file.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <set>
#include <string>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/stream.h"
#include "exercises/adjust.h"
#include "exercises/control.h"
#include "exercises/lesson.h"
#include "exercises/questions.h"
#include "exercises/random.h"
#include "exercises/state.h"
#include "exercises/theme.h"
#include "fuzz_support.h"
#include "sound/clock.h"
#include "sound/sound.h"
#include "tests/exercise_views.h"
#include "views/buttons.h"
#include "views/klavier.h"
#include "views/noten.h"

namespace {

bool Flags(const auto& flags, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (flags[i] != 0 && flags[i] != 1) return false;
  return true;
}

bool RowEmpty(int row) {
  for (int f : ScalaTonErlaubt[static_cast<std::size_t>(row)])
    if (f != 0) return false;
  return true;
}

bool InRow(int row, int pitch) {
  return ScalaTonErlaubt[static_cast<std::size_t>(row)][static_cast<std::size_t>(((pitch % 12) + 12) % 12)] ==
         1;
}

// Lesson numbers the loaders can reach: a header "<theme> n" with n as the loaders write it.
std::set<int> LessonNumbers(const Text& text) {
  std::set<int> numbers = {-1, 0, 1, 2, 99, 100};
  for (const Text& name : SectionNames(text)) {
    std::size_t blank = name.rfind(u' ');
    if (blank == Text::npos) continue;
    Text digits = name.substr(blank + 1);
    if (!digits.empty() && digits.size() < 10 && IntToText(TextToInt(digits)) == digits)
      numbers.insert(TextToInt(digits));
  }
  return numbers;
}

void CheckLoaded(int mode, int n, const std::array<int, 20>& before) {
  const Text section = Text(mode == 1 ? u"Intervall " : mode == 2 ? u"Akkord " : u"Melodie ") + IntToText(n);
  CHECK(LastLektionNr == n);
  CHECK(TasterZeile == IniClass::Lesen(LektionenDatei(), section, u"Taster"));
  CHECK(Scala3 == IniClass::Lesen(LektionenDatei(), section, u"Scala3"));
  CHECK(Flags(IntervallErlaubt, 0, IntervallErlaubt.size()));
  // Flags 13 and up belong to no interval; a chord id of an answer button past the chords (14 to
  // 17) reaches flags 13 to 16, none further.
  for (std::size_t k = mode == 2 ? 17 : 13; k < IntervallErlaubt.size(); ++k)
    CHECK(IntervallErlaubt[k] == before[k]);
  for (int row = 0; row < 5; ++row) CHECK(Flags(ScalaTonErlaubt[static_cast<std::size_t>(row)], 0, 12));
  CHECK(RowEmpty(0) && RowEmpty(4));
  CHECK(StartTon >= 0 && StartTon < 12);
  CHECK(RowEmpty(1) || InRow(1, StartTon));
  if (mode == 3) {
    CHECK(AnzahlNoten >= 2 && AnzahlNoten <= 18);
    CHECK(SpielSchnell >= 1);
  }
  CHECK(Punkte == 0 && SpielerRichtig == 0 && SpielerFalsch == 0);
}

// Every queued note is one of the 37 samples (Ton 36 to 72); a control entry carries Ton 0.
void CheckQueue() {
  for (const SoundTyp& s : SoundTyp::SoundListe) CHECK(s.Ton == 0 || (s.Ton >= 36 && s.Ton <= 72));
}

// No chooser puts a note this low; a question that was asked replaces it.
constexpr int kNotAsked = -1000;

// A question that was asked lies in the lesson: its interval or chord allowed, its notes in the
// lesson's rows counted from the key and within the sampled range.
void CheckQuestion(int mode) {
  CheckQueue();
  if (ErsterTon == kNotAsked) return;
  if (mode == 1) {
    CHECK(InterVall >= 0 && InterVall <= 12 && IntervallErlaubt[static_cast<std::size_t>(InterVall)] == 1);
    CHECK(InRow(2, ErsterTon - StartTon) && InRow(3, ZweiterTon - StartTon));
    CHECK(ZweiterTon >= 9 && ZweiterTon <= 36);
  } else if (mode == 2) {
    CHECK(ZufallWahl >= 0 && ZufallWahl <= 12 && IntervallErlaubt[static_cast<std::size_t>(ZufallWahl)] == 1);
    CHECK(InRow(2, ErsterTon - StartTon));
    CHECK(ErsterTon >= 12 && ErsterTon <= 24);
  } else {
    CHECK(InRow(2, Melodie[0] - StartTon));
    for (int i = 0; i < AnzahlNoten; ++i)
      CHECK(Melodie[static_cast<std::size_t>(i)] >= 9 && Melodie[static_cast<std::size_t>(i)] <= 35);
  }
}

// The answer buttons as each theme's start labels them from the lists file, made once: the lists
// file is the program's own, and reading it anew would only slow every run.
std::array<std::deque<ButtonTyp>, 4> theme_buttons;

void Load(int mode, int n) {
  if (mode == 1) LadeInterVallLektion(n);
  if (mode == 2) LadeAkkordLektion(n);
  if (mode == 3) LadeMelodieLektion(n);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterPrivateHome();
  SetMillisecondClockForTest([] { return int32_t{100000}; });
  SetActiveLanguage(Language[0] = LoadLanguageFile(DatenPfad + u"English.ini"));
  SetLocalizationMode(true);
  AktSprache = 0;
  CreateExerciseViews();
  WriteLessonFile("");
  for (int mode = 1; mode <= 3; ++mode) {
    SpielMode = mode;
    if (mode == 1) ErstelleIntervallButtons();
    if (mode == 2) ErstelleAkkordButtons();
    if (mode == 3) ErstelleMelodieButtons();
    theme_buttons[static_cast<std::size_t>(mode)] = ButtonTyp::Liste;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  WriteLessonFile(bytes);
  SeedRandom(static_cast<uint32_t>(std::hash<std::string>{}(bytes)));
  const std::set<int> numbers = LessonNumbers(Stream::DecodeText(bytes));

  for (int mode = 1; mode <= 3; ++mode) {
    SpielMode = mode;
    EditMethode = 0;
    FrageVorspielen = 1;
    ButtonTyp::Liste = theme_buttons[static_cast<std::size_t>(mode)];
    for (int n : numbers) {
      const std::array<int, 20> before = IntervallErlaubt;
      Load(mode, n);
      CheckLoaded(mode, n, before);
      for (int vorspielen : {1, 0}) {
        FrageVorspielen = vorspielen;
        SoundTyp::SoundListe.clear();
        ErsterTon = kNotAsked;
        AskNewQuestion(100);
        CheckQuestion(mode);
      }
      // Button 31: the next method or note count, and a new question with it.
      SoundTyp::SoundListe.clear();
      ErsterTon = kNotAsked;
      WechselMethodeButton(-1);
      CHECK(mode == 3 ? AnzahlNoten >= 3 && AnzahlNoten <= 7 : LektionMethode >= 0 && LektionMethode <= 4);
      CheckQuestion(mode);

      // Adjust mode: two answer buttons switched, back to practise, and a question from what is left.
      WechselLektionButton();
      CHECK(EditMethode == 1);
      for (int click = 0; click < 2; ++click) {
        const int id = Rand(1, 17);
        if (mode == 2)
          AendereAkkordLektion(id);
        else
          AendereInterVallLektion(id);
        CHECK(Wahrscheinlichkeit >= 0 && Wahrscheinlichkeit <= 100);
      }
      WechselLektionButton();
      CHECK(EditMethode == 0);
      SoundTyp::SoundListe.clear();
      ErsterTon = kNotAsked;
      AskNewQuestion(100);
      CheckQuestion(mode);
    }
  }
  SoundTyp::SoundListe.clear();
  CHECK(ReadLessonFile() == bytes);
  return 0;
}
