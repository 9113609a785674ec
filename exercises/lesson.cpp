#include "exercises/lesson.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "core/ini.h"
#include "core/paths.h"
#include "core/problem.h"
#include "exercises/control.h"
#include "exercises/random.h"
#include "exercises/state.h"
#include "views/buttons.h"

namespace {

enum class Theme { Intervals, Chords, Melodies };

// The melody store holds 19 notes and the staff's entered pitches one more than the notes, so 18 is
// the most a melody may have; 3 is what a lesson without a count gets.
constexpr int kMinNoten = 2;
constexpr int kMaxNoten = 18;
constexpr int kNotenOhneAngabe = 3;

// A key drawn among the allowed classes of row 1; with none allowed (an empty Scala1, a missing
// section) the key is C rather than an endless search.
int DrawKeyNote() {
  std::vector<int> allowed;
  for (int c = 0; c < 12; ++c)
    if (ScalaTonErlaubt[1][c] == 1) allowed.push_back(c);
  if (allowed.empty()) return 0;
  return allowed[static_cast<std::size_t>(Rand(0, static_cast<int>(allowed.size()) - 1))];
}

// What of a lesson the loader leaves out or brings into range: the student edited the file by hand
// or another program wrote it, and an exercise that quietly differs from its lesson is a puzzle. Said
// once a run per lesson file, naming the first lesson met.
void ReportValuesOutOfRange(Theme theme, const Text& file, const Text& name,
                            const std::function<Text(const Text&)>& value) {
  static std::set<Text> said;
  if (said.count(file)) return;
  std::vector<std::string> found;
  auto check_list = [&](const Text& key, auto fits) {
    for (const Text& field : Split(value(key), u"|")) {
      int32_t v = 0;
      if (field.empty()) continue;
      if (!ReadsAsInteger(field, v) || !fits(v))
        found.push_back(ToUtf8(key) + " " + ToUtf8(field.substr(0, 12)));
    }
  };
  auto check_one = [&](const Text& key, int lowest, int highest) {
    const Text text = value(key);
    int32_t v = 0;
    if (!text.empty() && (!ReadsAsInteger(text, v) || v < lowest || v > highest))
      found.push_back(ToUtf8(key) + "=" + ToUtf8(text.substr(0, 12)));
  };
  check_list(u"Taster", [&](int id) {
    if (theme == Theme::Chords)
      return id >= 1 && id <= static_cast<int>(IntervallErlaubt.size()) && ButtonTyp::FindeId(id);
    return ButtonTyp::FindeId(id) != nullptr;
  });
  for (const char16_t* key : {u"Scala1", u"Scala2", u"Scala3"})
    check_list(key, [](int c) { return c >= 0 && c < 12; });
  if (theme == Theme::Melodies) {
    check_one(u"Anzahl", kMinNoten, kMaxNoten);
    check_one(u"Schnell", 0, std::numeric_limits<int>::max() - 1);
  } else {
    check_one(u"Richtung", 0, 4);
  }
  if (found.empty()) return;
  said.insert(file);
  std::string list;
  for (std::size_t i = 0; i < found.size() && i < 6; ++i) list += (i ? ", " : "") + found[i];
  if (found.size() > 6) list += ", ...";
  ReportProblem("Kelvo: the lesson [" + ToUtf8(name) + "] in " + ToUtf8(file) +
                " holds values out of range (" + list +
                "); the exercise leaves them out or keeps them in range");
}

void LadeLektion(Theme theme, const Text& section, int n) {
  const Text file = LektionenDatei();
  const Text name = section + u" " + IntToText(n);
  auto value = [&](const Text& key) { return IniClass::Lesen(file, name, key); };

  LastLektionNr = n;
  TasterZeile = value(u"Taster");
  if (theme == Theme::Chords)
    AkkordButtonsAusString(TasterZeile);
  else
    IntervallButtonsAusString(TasterZeile);
  ReportValuesOutOfRange(theme, file, name, value);

  std::fill(IntervallErlaubt.begin(), IntervallErlaubt.begin() + 13, 0);
  if (theme == Theme::Chords) {
    // Chord number = id - 1. An id of 0 or past the flags names no chord; one without a button
    // cannot be answered.
    for (int id : BarListValues(TasterZeile))
      if (id >= 1 && id <= static_cast<int>(IntervallErlaubt.size()) && ButtonTyp::FindeId(id))
        IntervallErlaubt[static_cast<std::size_t>(id - 1)] = 1;
  } else {
    for (int v : BarListValues(LoesungenAlsListeAusString(TasterZeile)))
      if (v >= 0 && v < static_cast<int>(IntervallErlaubt.size()))
        IntervallErlaubt[static_cast<std::size_t>(v)] = 1;
  }

  FindeErlaubteSkalenAusString(1, value(u"Scala1"));
  FindeErlaubteSkalenAusString(2, value(u"Scala2"));
  Scala3 = value(u"Scala3");
  FindeErlaubteSkalenAusString(3, Scala3);

  if (theme == Theme::Melodies) {
    const Text anzahl = value(u"Anzahl");
    AnzahlNoten = anzahl.empty() ? kNotenOhneAngabe : std::clamp(TextToInt(anzahl), kMinNoten, kMaxNoten);
    // Schnell divides the note spacing: never below 1, so a negative value plays at normal tempo.
    SpielSchnell = static_cast<int>(
        std::clamp<int64_t>(int64_t{TextToInt(value(u"Schnell"))} + 1, 1, std::numeric_limits<int>::max()));
    SpielShuffle = TextToInt(value(u"Shuffle"));
    WechselMethodeButton(AnzahlNoten);
  } else {
    // A Richtung outside the five methods (a hand-edited file) plays upwards, as the choosers play
    // it anyway; kept as it stands, button 31 would count on from it into methods that do not exist
    // (and past the integer limit).
    const int richtung = TextToInt(value(u"Richtung"));
    LektionMethode = richtung >= 0 && richtung <= 4 ? richtung : 0;
    WechselMethodeButton(0);
  }

  StartTon = DrawKeyNote();
  SpielReset();
}

}  // namespace

Text LektionenDatei() {
  return AppPfad + u"Lektionen.ini";
}

std::vector<int> BarListValues(const Text& list) {
  std::vector<int> values;
  for (const Text& field : Split(list, u"|"))
    if (!field.empty()) values.push_back(TextToInt(field));
  return values;
}

void LadeInterVallLektion(int n) {
  LadeLektion(Theme::Intervals, u"Intervall", n);
}
void LadeAkkordLektion(int n) {
  LadeLektion(Theme::Chords, u"Akkord", n);
}
void LadeMelodieLektion(int n) {
  LadeLektion(Theme::Melodies, u"Melodie", n);
}

Text LoesungenAlsListeAusString(const Text& ids) {
  Text list;
  for (int id : BarListValues(ids)) {
    const ButtonTyp* b = ButtonTyp::FindeId(id);
    if (b && !IsTwoIntervalButton(id)) list += b->Loesung + u"|";
  }
  return list;
}

void FindeErlaubteSkalenAusString(int row, const Text& list) {
  if (row < 1 || row > 3) return;
  auto& flags = ScalaTonErlaubt[static_cast<std::size_t>(row)];
  flags.fill(0);
  for (int c : BarListValues(list))
    if (c >= 0 && c < 12) flags[static_cast<std::size_t>(c)] = 1;
}
