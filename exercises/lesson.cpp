#include "exercises/lesson.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <tuple>

#include "core/ini.h"
#include "core/paths.h"
#include "core/problem_texts.h"
#include "exercises/random.h"
#include "exercises/setup.h"
#include "exercises/state.h"
#include "views/buttons.h"

namespace {

constexpr int kAllowedFlags = static_cast<int>(std::tuple_size_v<decltype(Lesson::allowed)>);
constexpr int kIntervals = 1;
constexpr int kChords = 2;
constexpr int kMelodies = 3;

// The melody store holds 19 notes and the staff's entered pitches one more than the notes, so 18 is
// the most a melody may have; 3 is what a lesson without a count gets.
constexpr int kMinNoten = 2;
constexpr int kMaxNoten = 18;
constexpr int kNotenOhneAngabe = 3;

// Flags 0 to 11 of exactly the pitch classes of the list; fields outside are skipped.
std::array<int, 12> PitchClassFlags(const Text& list) {
  std::array<int, 12> flags{};
  for (int c : BarListValues(list))
    if (c >= 0 && c < 12) flags[static_cast<std::size_t>(c)] = 1;
  return flags;
}

// A chord's answer button: an id of 0 or past the flags names no chord; one without a button cannot
// be answered.
bool NamesAChord(int id, const ButtonSolutions& buttons) {
  return id >= 1 && id <= kAllowedFlags && buttons.count(id);
}

// A key drawn among the allowed classes of row 1; with none allowed (an empty Scala1, a missing
// section) the key is C rather than an endless search.
int DrawKeyNote() {
  std::vector<int> allowed;
  for (int c = 0; c < 12; ++c)
    if (ScalaTonErlaubt[1][static_cast<std::size_t>(c)] == 1) allowed.push_back(c);
  if (allowed.empty()) return 0;
  return allowed[static_cast<std::size_t>(Rand(0, static_cast<int>(allowed.size()) - 1))];
}

// The values of a lesson the reader leaves out or brings into range.
std::vector<std::string> OutOfRange(int theme, const LessonKeys& keys, const ButtonSolutions& buttons) {
  std::vector<std::string> found;
  auto check_list = [&](const char* key, const Text& list, auto fits) {
    for (const Text& field : Split(list, u"|")) {
      int32_t v = 0;
      if (field.empty()) continue;
      if (!ReadsAsInteger(field, v) || !fits(v))
        found.push_back(std::string(key) + " " + ToUtf8(field.substr(0, 12)));
    }
  };
  auto check_one = [&](const char* key, const Text& text, int lowest, int highest) {
    int32_t v = 0;
    if (!text.empty() && (!ReadsAsInteger(text, v) || v < lowest || v > highest))
      found.push_back(std::string(key) + "=" + ToUtf8(text.substr(0, 12)));
  };
  check_list("Taster", keys.taster,
             [&](int id) { return theme == kChords ? NamesAChord(id, buttons) : buttons.count(id) != 0; });
  auto pitch_class = [](int c) { return c >= 0 && c < 12; };
  check_list("Scala1", keys.scala1, pitch_class);
  check_list("Scala2", keys.scala2, pitch_class);
  check_list("Scala3", keys.scala3, pitch_class);
  if (theme == kMelodies) {
    check_one("Anzahl", keys.anzahl, kMinNoten, kMaxNoten);
    check_one("Schnell", keys.schnell, 0, std::numeric_limits<int>::max() - 1);
  } else {
    check_one("Richtung", keys.richtung, 0, 4);
  }
  return found;
}

// What of a lesson the reader leaves out or brings into range: the student edited the file by hand
// or another program wrote it, and an exercise that quietly differs from its lesson is a puzzle. Said
// once a run per lesson file, naming the first lesson met.
void ReportValuesOutOfRange(const Text& file, const Text& name, const std::vector<std::string>& found) {
  static std::set<Text> said;
  if (found.empty() || said.count(file)) return;
  said.insert(file);
  std::string list;
  for (std::size_t i = 0; i < found.size() && i < 6; ++i) list += (i ? ", " : "") + found[i];
  if (found.size() > 6) list += ", ...";
  ReportProblem(problem_text::kLessonOutOfRange, {ToUtf8(name), ToUtf8(file), list});
}

void LadeLektion(int theme, const Text& section, int n) {
  const Text file = LektionenDatei();
  const Text name = section + u" " + IntToText(n);
  const Lesson lesson = ReadLesson(theme, ReadLessonKeys(file, name), CurrentButtonSolutions());
  ReportValuesOutOfRange(file, name, lesson.out_of_range);
  ApplyLesson(n, lesson);
}

}  // namespace

Text LektionenDatei() {
  return AppPfad + u"Lektionen.ini";
}

LessonKeys ReadLessonKeys(const Text& file, const Text& section) {
  auto value = [&](const Text& key) { return IniClass::Lesen(file, section, key); };
  return {value(u"Taster"),   value(u"Scala1"), value(u"Scala2"),  value(u"Scala3"),
          value(u"Richtung"), value(u"Anzahl"), value(u"Schnell"), value(u"Shuffle")};
}

ButtonSolutions CurrentButtonSolutions() {
  ButtonSolutions buttons;
  for (const ButtonTyp& b : ButtonTyp::Liste) buttons.emplace(b.Id, b.Loesung);
  return buttons;
}

Lesson ReadLesson(int theme, const LessonKeys& keys, const ButtonSolutions& buttons) {
  Lesson lesson;
  lesson.theme = theme;
  lesson.taster = keys.taster;
  const std::vector<int> ids = BarListValues(keys.taster);
  // Saved by a wizard that wrote the combined button alone: without its singles it would ask nothing.
  if (theme == kMelodies && std::any_of(ids.begin(), ids.end(), IsTwoIntervalButton))
    lesson.taster = ButtonsAskingCombined(ids, theme);
  lesson.out_of_range = OutOfRange(theme, keys, buttons);
  if (theme == kChords) {
    // Chord number = id - 1.
    for (int id : ids)
      if (NamesAChord(id, buttons)) lesson.allowed[static_cast<std::size_t>(id - 1)] = 1;
  } else {
    for (int v : BarListValues(LoesungenAlsListeAusString(lesson.taster, buttons)))
      if (v >= 0 && v < kAllowedFlags) lesson.allowed[static_cast<std::size_t>(v)] = 1;
  }
  lesson.rows[1] = PitchClassFlags(keys.scala1);
  lesson.rows[2] = PitchClassFlags(keys.scala2);
  lesson.rows[3] = PitchClassFlags(keys.scala3);
  lesson.scala3 = keys.scala3;
  if (theme == kMelodies) {
    lesson.anzahl =
        keys.anzahl.empty() ? kNotenOhneAngabe : std::clamp(TextToInt(keys.anzahl), kMinNoten, kMaxNoten);
    // Schnell divides the note spacing: never below 1, so a negative value plays at normal tempo.
    lesson.schnell = static_cast<int>(
        std::clamp<int64_t>(int64_t{TextToInt(keys.schnell)} + 1, 1, std::numeric_limits<int>::max()));
    lesson.shuffle = TextToInt(keys.shuffle);
  } else {
    // A Richtung outside the five methods (a hand-edited file) plays upwards, as the choosers play
    // it anyway; kept as it stands, button 31 would count on from it into methods that do not exist
    // (and past the integer limit).
    const int richtung = TextToInt(keys.richtung);
    lesson.method = richtung >= 0 && richtung <= 4 ? richtung : 0;
  }
  return lesson;
}

void ApplyLesson(int n, const Lesson& lesson) {
  LastLektionNr = n;
  TasterZeile = lesson.taster;
  if (lesson.theme == kChords)
    AkkordButtonsAusString(TasterZeile);
  else
    IntervallButtonsAusString(TasterZeile);

  std::fill(IntervallErlaubt.begin(), IntervallErlaubt.begin() + 13, 0);
  for (std::size_t k = 0; k < IntervallErlaubt.size(); ++k)
    if (lesson.allowed[k] == 1) IntervallErlaubt[k] = 1;
  for (std::size_t row = 1; row <= 3; ++row) ScalaTonErlaubt[row] = lesson.rows[row];
  Scala3 = lesson.scala3;

  if (lesson.theme == kMelodies) {
    AnzahlNoten = lesson.anzahl;
    SpielSchnell = lesson.schnell;
    SpielShuffle = lesson.shuffle;
    ShowMethodButton();
  } else {
    LektionMethode = lesson.method;
    ShowMethodButton();
  }

  StartTon = DrawKeyNote();
  SpielReset();
}

void LadeInterVallLektion(int n) {
  LadeLektion(kIntervals, u"Intervall", n);
}
void LadeAkkordLektion(int n) {
  LadeLektion(kChords, u"Akkord", n);
}
void LadeMelodieLektion(int n) {
  LadeLektion(kMelodies, u"Melodie", n);
}

Text ButtonsAskingCombined(const std::vector<int>& ids, int theme) {
  std::set<int> asked(ids.begin(), ids.end());
  for (const TwoIntervalButton& c : kTwoIntervalButtons) {
    if (!asked.count(c.id)) continue;
    asked.insert({c.single1, c.single2});
    if (theme == kMelodies) asked.erase(c.id);
  }
  Text list = u"|";
  for (int id : asked) list += IntToText(id) + u"|";
  return list;
}

Text LoesungenAlsListeAusString(const Text& ids, const ButtonSolutions& buttons) {
  Text list;
  for (int id : BarListValues(ids)) {
    const auto b = buttons.find(id);
    if (b != buttons.end() && !IsTwoIntervalButton(id)) list += b->second + u"|";
  }
  return list;
}

Text LoesungenAlsListeAusString(const Text& ids) {
  return LoesungenAlsListeAusString(ids, CurrentButtonSolutions());
}

void FindeErlaubteSkalenAusString(int row, const Text& list) {
  if (row < 1 || row > 3) return;
  ScalaTonErlaubt[static_cast<std::size_t>(row)] = PitchClassFlags(list);
}
