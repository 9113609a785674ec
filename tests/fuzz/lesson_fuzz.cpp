// The input is the student's lesson file. The lesson reader reads every lesson number the file names
// (and a few fixed ones) in each theme, and the question choosers choose from what it read, as the
// lesson says and as button 31 and adjust mode change it, on a generator seeded from the input.
// Nothing is applied to the exercise state. Beyond "no crash, no hang": the lesson read stays within
// the ranges the exercise state documents and holds only what the file lists, a lesson said to be in
// range is the file's values as they stand, every question lies in the lesson and the sampled range,
// and reading never changes the file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/stream.h"
#include "exercises/lesson.h"
#include "exercises/questions_choice.h"
#include "exercises/state.h"
#include "exercises/theme.h"
#include "fuzz_support.h"
#include "tests/exercise_views.h"
#include "views/buttons.h"

namespace {

// The answer buttons each theme's start labels from the lists file, taken once: the lists file is
// the program's own, and reading it anew would only slow every run.
std::array<ButtonSolutions, 4> theme_buttons;

// The highest allowed flag a lesson can set: a semitone count reaches 12; a chord id reaches the
// answer buttons past the chords (14 to 17, flags 13 to 16).
constexpr std::size_t kHighestFlag[4] = {0, 12, 16, 12};

bool Listed(const Text& list, int value) {
  for (int v : BarListValues(list))
    if (v == value) return true;
  return false;
}

bool InRow(const QuestionRules& rules, int row, int pitch) {
  return rules.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(((pitch % 12) + 12) % 12)] == 1;
}

bool NamesAKey(const std::string& finding) {
  for (const char* key : {"Taster ", "Scala1 ", "Scala2 ", "Scala3 ", "Richtung=", "Anzahl=", "Schnell="})
    if (finding.rfind(key, 0) == 0) return true;
  return false;
}

// Every list field a whole number in range, every single value too: the file as it stands.
bool InRangeAsWritten(int theme, const LessonKeys& keys, const ButtonSolutions& buttons) {
  auto list_fits = [](const Text& list, auto fits) {
    for (const Text& field : Split(list, u"|")) {
      int32_t v = 0;
      if (!field.empty() && (!ReadsAsInteger(field, v) || !fits(v))) return false;
    }
    return true;
  };
  auto pitch_class = [](int c) { return c >= 0 && c < 12; };
  return list_fits(keys.taster, [&](int id) { return buttons.count(id) && (theme != 2 || id <= 20); }) &&
         list_fits(keys.scala1, pitch_class) && list_fits(keys.scala2, pitch_class) &&
         list_fits(keys.scala3, pitch_class);
}

void CheckLesson(int theme, const LessonKeys& keys, const Lesson& lesson) {
  CHECK(lesson.theme == theme);
  // Taster as written, but for a melody lesson's combined buttons, which it reads as their singles.
  const std::vector<int> ids = BarListValues(keys.taster);
  const bool combined = theme == 3 && std::any_of(ids.begin(), ids.end(), IsTwoIntervalButton);
  CHECK(lesson.taster == (combined ? ButtonsAskingCombined(ids, theme) : keys.taster));
  CHECK(lesson.scala3 == keys.scala3);
  for (std::size_t k = 0; k < lesson.allowed.size(); ++k) {
    CHECK(lesson.allowed[k] == 0 || lesson.allowed[k] == 1);
    CHECK(lesson.allowed[k] == 0 || k <= kHighestFlag[theme]);
    // A chord is allowed only by its own listed id.
    if (theme == 2 && lesson.allowed[k] == 1) CHECK(Listed(keys.taster, static_cast<int>(k) + 1));
  }
  const Text rows[] = {Text(), keys.scala1, keys.scala2, keys.scala3, Text()};
  for (int row = 0; row < 5; ++row)
    for (int c = 0; c < 12; ++c) {
      const int flag = lesson.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)];
      CHECK(flag == 0 || flag == 1);
      // Rows 0 and 4 stay empty; a flag only for a listed pitch class.
      CHECK(flag == 0 || Listed(rows[row], c));
    }
  CHECK(lesson.method >= 0 && lesson.method <= 4);
  if (theme == 3) {
    CHECK(lesson.anzahl >= 2 && lesson.anzahl <= 18);
    CHECK(lesson.schnell >= 1);
  }
  for (const std::string& finding : lesson.out_of_range) CHECK(NamesAKey(finding));
  if (lesson.out_of_range.empty()) {
    CHECK(InRangeAsWritten(theme, keys, theme_buttons[static_cast<std::size_t>(theme)]));
    if (theme == 3 && !keys.anzahl.empty()) CHECK(lesson.anzahl == TextToInt(keys.anzahl));
    if (theme != 3 && !keys.richtung.empty()) CHECK(lesson.method == TextToInt(keys.richtung));
  }
}

// The rules the choosers get once the lesson is applied: its flags, rows and values, a key from row 1.
QuestionRules RulesOf(const Lesson& lesson, std::mt19937& random) {
  QuestionRules rules;
  for (std::size_t k = 0; k < rules.allowed.size(); ++k) rules.allowed[k] = lesson.allowed[k];
  rules.rows = lesson.rows;
  std::vector<int> keys;
  for (int c = 0; c < 12; ++c)
    if (lesson.rows[1][static_cast<std::size_t>(c)] == 1) keys.push_back(c);
  rules.key = keys.empty() ? 0 : keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(random)];
  rules.method = lesson.method;
  rules.notes = lesson.anzahl;
  for (std::size_t k = 0; k < rules.chord_tones.size(); ++k) {
    const auto& buttons = theme_buttons[2];
    const auto b = buttons.find(static_cast<int>(k) + 1);
    if (b != buttons.end()) rules.chord_tones[k] = BarListValues(b->second);
  }
  return rules;
}

// A question lies in the lesson: its interval or chord allowed, its notes in the lesson's rows
// counted from the key and within the sampled range.
void CheckQuestion(int theme, const QuestionRules& rules, const Question& q) {
  CHECK(q.theme == theme);
  auto allowed = [&](int k) { return k >= 0 && k <= 12 && rules.allowed[static_cast<std::size_t>(k)] == 1; };
  if (theme == 1) {
    CHECK(allowed(q.zufall));
    CHECK(InRow(rules, 2, q.erste - rules.key) && InRow(rules, 3, q.zweite - rules.key));
    CHECK(q.zweite >= 9 && q.zweite <= 36);
    // The two notes lie the interval apart, the second below only when played downwards.
    CHECK(std::abs(q.zweite - q.erste) == q.zufall &&
          (q.zweite < q.erste) == (q.zufall != 0 && q.richtung == 1));
  } else if (theme == 2) {
    CHECK(allowed(q.zufall));
    CHECK(InRow(rules, 2, q.erste - rules.key));
    CHECK(q.erste >= 12 && q.erste <= 24);
    for (int tone : {q.zweite, q.dritte, q.vierte}) CHECK(tone > q.erste && tone <= q.erste + 12);
  } else {
    CHECK(q.melodie.size() == static_cast<std::size_t>(std::max(std::min(rules.notes, 19), 1)));
    CHECK(InRow(rules, 2, q.melodie[0] - rules.key));
    for (int note : q.melodie) CHECK(note >= 9 && note <= 35);
  }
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterPrivateHome();
  SetActiveLanguage(Language[0] = LoadLanguageFile(DatenPfad + u"English.ini"));
  SetLocalizationMode(true);
  AktSprache = 0;
  CreateExerciseViews();
  WriteLessonFile("");
  for (int theme = 1; theme <= 3; ++theme) {
    SpielMode = theme;
    if (theme == 1) ErstelleIntervallButtons();
    if (theme == 2) ErstelleAkkordButtons();
    if (theme == 3) ErstelleMelodieButtons();
    theme_buttons[static_cast<std::size_t>(theme)] = CurrentButtonSolutions();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  WriteLessonFile(bytes);
  std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>{}(bytes)));
  const std::set<int> numbers = LessonNumbers(Stream::DecodeText(bytes));
  static const char16_t* const kSections[] = {nullptr, u"Intervall ", u"Akkord ", u"Melodie "};

  for (int theme = 1; theme <= 3; ++theme) {
    const ButtonSolutions& buttons = theme_buttons[static_cast<std::size_t>(theme)];
    LastQuestion last;
    for (int n : numbers) {
      const LessonKeys keys = ReadLessonKeys(LektionenDatei(), kSections[theme] + IntToText(n));
      const Lesson lesson = ReadLesson(theme, keys, buttons);
      CheckLesson(theme, keys, lesson);

      // As read; then as button 31 moves the method or the note count on; then as adjust mode
      // switches an answer off.
      QuestionRules rules = RulesOf(lesson, random);
      for (int variant = 0; variant < 3; ++variant) {
        if (variant == 1) {
          rules.method = (rules.method + 1) % 5;
          rules.notes = (rules.notes - 2) % 5 + 3;
        }
        if (variant == 2) rules.allowed[std::uniform_int_distribution<std::size_t>(0, 16)(random)] = 0;
        std::optional<Question> q;
        if (theme == 1) q = WaehleIntervall(rules, last, random);
        if (theme == 2) q = WaehleAkkord(rules, last, random);
        if (theme == 3) q = WaehleMelodie(rules, last, random);
        if (!q) continue;
        CheckQuestion(theme, rules, *q);
        last = q->remembered;
      }
    }
  }
  CHECK(ReadLessonFile() == bytes);
  return 0;
}
