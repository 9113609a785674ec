// What the staff writes for the questions the lessons ask: every interval on every first note in
// every direction, every chord on every root, the scale of every standard melody lesson in each of its
// keys, each checked for its letters (as a music teacher counts them) and its pitches, through the
// real question builders and the real transfer of entered keys to the staff.
//
// Every question of every standard lesson with a key, in each of its keys, written as tonal writes
// that key (tests/fixtures/keys.txt), or by the rules above where the key needs a spelling the
// staff does not have.
//
// The cases the 17 spellings cannot write right are printed. With KELVO_SPELLING_TABLE naming a file,
// every written case is also appended to it, one line each, for tools/spelling/crosscheck.mjs to
// compare with an independent music-theory library.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/language.h"
#include "exercises/asked.h"
#include "exercises/lesson.h"
#include "exercises/questions.h"
#include "exercises/questions_choice.h"
#include "exercises_fixture.h"
#include "key_table.h"
#include "one_question.h"
#include "views/klavier.h"
#include "views/letters.h"
#include "views/noten.h"
#include "views/paper.h"

namespace {

// Letter and accidental of a written position, as "C#", "Db", "E".
std::string NameOf(int pos) {
  const ChromaTyp& c = Noten::Chroma[static_cast<std::size_t>(((pos % 17) + 17) % 17)];
  return std::string(1, "CDEFGAB"[c.NotenPos]) + (c.VorZeichen == 1 ? "#" : c.VorZeichen == 2 ? "b" : "");
}
// The spelling with this letter (counted from C, any octave) and pitch class, -1 where the 17 have none.
int Spelling(int letter, int pitch_class) {
  for (int i = 0; i < 17; ++i)
    if (Noten::Chroma[i].NotenPos == ((letter % 7) + 7) % 7 && Noten::Chroma[i].Midi == pitch_class) return i;
  return -1;
}
// The other spelling of a written position's pitch class (Db for C#), -1 for a white key.
int TwinOf(int pos) {
  const ChromaTyp& c = Noten::Chroma[static_cast<std::size_t>(pos % 17)];
  if (c.VorZeichen == 0) return -1;
  const int i = Spelling(c.NotenPos + (c.VorZeichen == 1 ? 1 : -1), c.Midi);
  return i < 0 ? -1 : 17 * (pos / 17) + i;
}
int PitchClass(int r) {
  return ((r % 12) + 12) % 12;
}
// The staff's note k as the reader sees it: letter step and pitch.
int StepOf(int k) {
  return Noten::StepOfPosition(Noten::Liste[static_cast<std::size_t>(k)].ChromaPos);
}
int PitchOf(int k) {
  return Noten::PitchOfPosition(Noten::Liste[static_cast<std::size_t>(k)].ChromaPos);
}
// What the staff wrote before it knew the question: the key's sharp or flat for every pitch.
int KeySpelling(int r) {
  const SpellingPlan plan = Noten::Plan;
  Noten::Plan = {};
  const int pos = Noten::ChromaVonMidi(r, AskedNow());
  Noten::Plan = plan;
  return pos;
}

void Tabulate(const std::string& line) {
  if (const char* path = std::getenv("KELVO_SPELLING_TABLE"))
    std::ofstream(path, std::ios::app) << line << "\n";
}

std::string SourceFile(const std::string& name) {
  std::ifstream in(std::string(KELVO_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SpellingTest : public ExerciseTest {
 protected:
  // The answer entered on the piano and written on the staff as the transfer writes it.
  static void EnterOnPiano(std::initializer_list<int> tones) {
    for (int t : tones) KlavierTyp::AddMark(t, 0, SpielMode);
    KlavierTyp::MarkedPianoMidiToNoten(AskedNow());
  }
};

// Letters from the first note to the second for each size in semitones: the interval's number less
// one. The tritone (6) may be an augmented fourth or a diminished fifth.
const std::set<int> kIntervalLetters[13] = {{0}, {1}, {1}, {2}, {2}, {3}, {3, 4},
                                            {4}, {5}, {5}, {6}, {6}, {7}};
// The chord labels of the lists file's chord table, by chord number, as the cross-check names them.
const char* const kChordLabels[13] = {"Maj",  "Maj6", "7",    "Maj7", "add9", "Min",    "Min6",
                                      "Min7", "Dim",  "Dim7", "Aug",  "Sus4", "Tristan"};
const char* const kIntervalNames[13] = {
    "unison", "minor second", "major second", "minor third",   "major third",   "fourth", "tritone",
    "fifth",  "minor sixth",  "major sixth",  "minor seventh", "major seventh", "octave"};

// Every first note (the lesson's key note moves it through all twelve pitch classes and the range
// folds it into place) with every interval up, down and together: the second note stands on the
// letter its interval number asks with the pitch the question plays, and the first note keeps the
// key's spelling unless only its twin lets the second be written so.
TEST_F(SpellingTest, EveryIntervalIsWrittenOnTheLettersItsNumberCounts) {
  StartTheme(1);
  std::vector<std::string> unwritable;
  int twins = 0;
  for (int key = 0; key < 12; ++key) {
    for (int z = 0; z <= 12; ++z) {
      for (int method : {0, 1, 2}) {
        AllowOneQuestion(1, z, key, method);
        WaehleEinIntervall(1, 0);
        EnterOnPiano({ZweiterTon});
        const bool down = method == 1;
        const std::string what = NameOf(Noten::Liste[0].ChromaPos) + " " + kIntervalNames[z] +
                                 (method == 0   ? " up"
                                  : method == 1 ? " down"
                                                : " together");
        ASSERT_EQ(Noten::Liste.size(), 2u) << what;
        ASSERT_EQ(PitchOf(0), ErsterTon) << what;
        ASSERT_EQ(PitchOf(1), ZweiterTon) << what;
        ASSERT_EQ(std::abs(ZweiterTon - ErsterTon), z) << what;
        const int letters = down ? StepOf(0) - StepOf(1) : StepOf(1) - StepOf(0);
        // Can the second note be written right over this spelling of the first?
        auto writes = [&](int first) {
          bool any = false;
          for (int l : kIntervalLetters[z])
            any |= Spelling(Noten::StepOfPosition(first) + (down ? -l : l), PitchClass(ZweiterTon)) >= 0;
          return any;
        };
        const int today = KeySpelling(ErsterTon);
        const int twin = TwinOf(today);
        const bool twin_writes = twin >= 0 && writes(twin);
        if (!writes(today) && !twin_writes) {
          unwritable.push_back(what + " as " + NameOf(Noten::Liste[0].ChromaPos) + "-" +
                               NameOf(Noten::Liste[1].ChromaPos));
          EXPECT_EQ(Noten::Liste[1].ChromaPos, KeySpelling(ZweiterTon))
              << what << ": the key's spelling stays";
        } else {
          EXPECT_TRUE(kIntervalLetters[z].count(letters))
              << what << " written " << NameOf(Noten::Liste[1].ChromaPos);
          if (writes(today)) {
            EXPECT_EQ(Noten::Liste[0].ChromaPos, today)
                << what << ": the first note keeps the key's spelling";
          } else {
            ++twins;
          }
        }
        Tabulate("interval " + NameOf(Noten::Liste[0].ChromaPos) + " " + NameOf(Noten::Liste[1].ChromaPos) +
                 " " + std::to_string(ZweiterTon - ErsterTon));
      }
    }
  }
  EXPECT_GT(twins, 0) << "some intervals need the first note's twin (C#-E, not Db-E)";
  std::cout << "intervals the 17 spellings cannot write right: " << unwritable.size() << "\n";
  for (const std::string& u : unwritable) std::cout << "  " << u << "\n";
}

// The few the spelling used to get wrong, named, so a failure reads as the music it gets wrong.
TEST_F(SpellingTest, IntervalsTheKeyAloneWroteWrong) {
  struct Case {
    int key, interval, method;
    const char* first;
    const char* second;
    const char* what;
  };
  const Case cases[] = {
      {0, 8, 0, "C", "Ab", "a minor sixth up from C is A flat, not G sharp"},
      {1, 3, 0, "C#", "E", "a minor third up to E is written from C sharp, not D flat"},
      {2, 4, 1, "D", "Bb", "a major third down from D is B flat, not A sharp"},
      {6, 3, 1, "F#", "D#", "a minor third down from F sharp is D sharp"},
      {11, 1, 0, "B", "C", "a minor second up from B is C"},
      {0, 6, 0, "C", "Gb", "the tritone keeps the key's spelling, here a diminished fifth"},
  };
  StartTheme(1);
  for (const Case& c : cases) {
    AllowOneQuestion(1, c.interval, c.key, c.method);
    WaehleEinIntervall(1, 0);
    EnterOnPiano({ZweiterTon});
    EXPECT_EQ(NameOf(Noten::Liste[0].ChromaPos), c.first) << c.what;
    EXPECT_EQ(NameOf(Noten::Liste[1].ChromaPos), c.second) << c.what;
  }
}

// Every chord on every root: each tone on the letter of its degree over the root, the root written
// as its twin where only that writes every tone, and the dictation naming the root as the staff
// writes it. A chord that no spelling of its root writes with the 17 keeps the key's spelling.
TEST_F(SpellingTest, EveryChordIsWrittenOnTheLettersOfItsDegrees) {
  struct Chord {
    int number;
    std::vector<int> letters;  // letters above the root for each tone above it
    const char* label;
  };
  const Chord chords[] = {
      {0, {2, 4}, "Maj"},         {1, {2, 4, 5}, "Maj6"}, {2, {2, 4, 6}, "7"},    {3, {2, 4, 6}, "Maj7"},
      {4, {1, 2, 4}, "add9"},     {5, {2, 4}, "Min"},     {6, {2, 4, 5}, "Min6"}, {7, {2, 4, 6}, "Min7"},
      {8, {2, 4}, "Dim"},         {9, {2, 4, 6}, "Dim7"}, {10, {2, 4}, "Aug"},    {11, {3, 4}, "Sus4"},
      {12, {2, 4, 6}, "Tristan"},
  };
  SpeakEnglish();
  StartTheme(2);
  FrageVorspielen = 0;
  std::vector<std::string> unwritable;
  for (const Chord& c : chords) {
    for (int key = 0; key < 12; ++key) {
      AllowOneQuestion(2, c.number, key, 0);
      WaehleEinAkkord(1, 0);
      const std::vector<int> tones = {ZweiterTon, DritterTon, VierterTon};
      EnterOnPiano({ZweiterTon, DritterTon, VierterTon});
      std::vector<int> letters = c.letters;
      if (letters.size() == 2) letters.push_back(7);  // a triad doubles its root on top
      std::string what = NameOf(Noten::Liste[0].ChromaPos) + " " + c.label + ":";
      for (int k = 0; k < 4; ++k) what += " " + NameOf(Noten::Liste[static_cast<std::size_t>(k)].ChromaPos);
      ASSERT_EQ(PitchOf(0), ErsterTon) << what;
      for (int k = 0; k < 3; ++k) ASSERT_EQ(PitchOf(k + 1), tones[static_cast<std::size_t>(k)]) << what;
      // Is there a spelling of the root over which every tone is written on its degree?
      std::vector<int> roots;
      for (int i = 0; i < 17; ++i) {
        if (Noten::Chroma[i].Midi != PitchClass(ErsterTon)) continue;
        bool all = true;
        for (int k = 0; k < 3; ++k)
          all &= Spelling(Noten::Chroma[i].NotenPos + letters[static_cast<std::size_t>(k)],
                          PitchClass(tones[static_cast<std::size_t>(k)])) >= 0;
        if (all) roots.push_back(i);
      }
      if (roots.empty()) {
        unwritable.push_back(what);
        for (int k = 0; k < 4; ++k) {
          const int pitch = k == 0 ? ErsterTon : tones[static_cast<std::size_t>(k - 1)];
          EXPECT_EQ(Noten::Liste[static_cast<std::size_t>(k)].ChromaPos, KeySpelling(pitch))
              << what << ": the key's spelling stays";
        }
      } else {
        for (int k = 0; k < 3; ++k)
          EXPECT_EQ(StepOf(k + 1) - StepOf(0), letters[static_cast<std::size_t>(k)])
              << what << ", tone " << k + 2;
        const int root = Noten::Liste[0].ChromaPos % 17;
        if (std::find(roots.begin(), roots.end(), KeySpelling(ErsterTon) % 17) != roots.end())
          EXPECT_EQ(root, KeySpelling(ErsterTon) % 17) << what << ": the root keeps the key's spelling";
      }
      const Text name =
          Localize(Noten::Chroma[static_cast<std::size_t>(Noten::Liste[0].ChromaPos % 17)].Name);
      EXPECT_EQ(PapierText, u"Play a " + name + u"-" + ButtonTyp::FindeId(c.number + 1)->Text +
                                u"-chord or write the chord down in notes!")
          << what << ": the dictation names the root as the staff writes it";
      Tabulate(std::string("chord ") + c.label + " " + what.substr(what.find(':') + 2));
    }
  }
  std::cout << "chords the 17 spellings cannot write right: " << unwritable.size() << "\n";
  for (const std::string& u : unwritable) std::cout << "  " << u << "\n";
}

// Every standard melody lesson in each of its keys: the notes of its scale as that scale's own key
// signature writes them, one letter per step, where the 17 spellings allow.
TEST_F(SpellingTest, EveryMelodyLessonWritesItsScaleInItsOwnKeySignature) {
  struct Scale {
    const char* row;      // the lesson's Scala3 as stored
    const char* letters;  // letters above the key note, one per step; '?' any letter no other step takes
    const char* name;     // for the cross-check
  };
  const Scale scales[] = {
      {"0|2|4|5|7|", "01234", "pentachord"},
      {"0|2|4|5|7|9|11", "0123456", "major"},
      {"0|4|7", "024", "major triad"},
      {"0|2|3|5|7|8|10", "0123456", "minor"},
      {"0|3|7", "024", "minor triad"},
      {"0|2|3|5|7|8|11", "0123456", "harmonic minor"},
      {"0|2|3|5|7|9|10", "0123456", "dorian"},
      {"0|2|4|7|9", "01245", "major pentatonic"},
      {"0|3|5|7|10", "02346", "minor pentatonic"},
      {"0|3|5|6|7|10", "023446", "blues"},  // the blue note is the diminished fifth, as the lesson says
      {"0|2|4|6|8|10", "012???", "whole tone"},
      {"0|1|2|3|4|5|6|7|8|9|10|11", "", "chromatic"},  // no scale to follow: the key's spelling
  };
  StartTheme(3);
  SpielMode = 3;
  std::set<std::string> seen, unwritable;
  int lessons = 0;
  for (const char* set : {"LektionenVoll.ini.de", "Lektionen.ini.de", "Lektionen.ini.en"}) {
    const std::string text = SourceFile(set);
    ASSERT_FALSE(text.empty()) << set;
    home_->Write(".local/share/Veltrasson/Kelvo/Lektionen.ini", text);
    IniClass::Liste.clear();
    for (int n = 1; text.find("[Melodie " + std::to_string(n) + "]") != std::string::npos; ++n) {
      LadeMelodieLektion(n);
      ++lessons;
      const std::string row(Scala3.begin(), Scala3.end());
      const Scale* scale = nullptr;
      for (const Scale& s : scales)
        if (row == s.row) scale = &s;
      ASSERT_NE(scale, nullptr) << set << " Melodie " << n << ": a scale this test does not know: " << row;
      for (int key = 0; key < 12; ++key) {
        if (!ScalaTonErlaubt[1][static_cast<std::size_t>(key)]) continue;
        StartTon = key;
        WaehleEineMelodie(1);
        std::vector<int> steps;
        for (int s = 0; s < 12; ++s)
          if (ScalaTonErlaubt[3][static_cast<std::size_t>(s)]) steps.push_back(s);
        const std::string letters = scale->letters;
        const std::string what = std::string(set) + " Melodie " + std::to_string(n) + " in " +
                                 NameOf(Noten::ChromaVonMidi(12 + key, AskedNow())) + " " + scale->name;
        std::string written;
        for (int s : steps) written += " " + NameOf(Noten::ChromaVonMidi(12 + key + s, AskedNow()));
        if (letters.empty()) {
          for (int s : steps)
            EXPECT_EQ(Noten::ChromaVonMidi(12 + key + s, AskedNow()), KeySpelling(12 + key + s)) << what;
          continue;
        }
        ASSERT_EQ(letters.size(), steps.size()) << what;
        // The key note takes a spelling that writes the most steps right.
        auto misses = [&](int tonic) {
          int m = 0;
          for (std::size_t k = 0; k < steps.size(); ++k)
            if (letters[k] != '?')
              m += Spelling(Noten::Chroma[tonic].NotenPos + letters[k] - '0', PitchClass(key + steps[k])) < 0;
          return m;
        };
        const int tonic = Noten::ChromaVonMidi(12 + key, AskedNow()) % 17;
        for (int i = 0; i < 17; ++i)
          if (Noten::Chroma[i].Midi == key) EXPECT_LE(misses(tonic), misses(i)) << what << ": the key note";
        std::set<int> taken;
        for (std::size_t k = 0; k < steps.size(); ++k) {
          const int r = 12 + key + static_cast<int>(steps[k]);
          const int pos = Noten::ChromaVonMidi(r, AskedNow());
          ASSERT_EQ(Noten::PitchOfPosition(pos), r) << what;
          const int step =
              Noten::StepOfPosition(pos) - Noten::StepOfPosition(Noten::ChromaVonMidi(12 + key, AskedNow()));
          if (letters[k] == '?') {
            EXPECT_TRUE(taken.insert(step).second) << what << ": one letter per step";
            continue;
          }
          if (Spelling(Noten::Chroma[tonic].NotenPos + letters[k] - '0', PitchClass(r)) < 0) {
            unwritable.insert(std::string(scale->name) + " on " + NameOf(tonic) + ":" + written);
            EXPECT_EQ(pos, KeySpelling(r)) << what << ": the key's spelling stays";
            continue;
          }
          EXPECT_EQ(step, letters[k] - '0') << what << ", step " << k + 1 << ":" << written;
          taken.insert(step);
        }
        if (seen.insert(std::string(scale->name) + written).second)
          Tabulate(std::string("scale ") + scale->name + " " + NameOf(tonic) + written);
      }
    }
  }
  EXPECT_GT(lessons, 30);
  std::cout << "scales the 17 spellings cannot write right: " << unwritable.size() << "\n";
  for (const std::string& u : unwritable) std::cout << "  " << u << "\n";
}

// The seven-note keys the standard lessons are written in, by their further-note rows as stored.
const char* ScaleOfRow(const std::string& row) {
  static const std::map<std::string, const char*> keys = {
      {"0|2|4|5|7|9|11", "major"},          {"0|2|3|5|7|8|10", "minor"},
      {"0|2|3|5|7|8|11", "harmonic minor"}, {"0|2|3|5|7|9|11", "melodic minor"},
      {"0|2|3|5|7|9|10", "dorian"},         {"0|1|3|5|7|8|10", "phrygian"},
      {"0|2|4|6|7|9|11", "lydian"},         {"0|2|4|5|7|9|10", "mixolydian"},
      {"0|1|3|5|6|8|10", "locrian"},
  };
  const auto k = keys.find(row);
  return k == keys.end() ? nullptr : k->second;
}

std::string RowText(const std::array<int, 12>& row) {
  std::string t;
  for (int s = 0; s < 12; ++s)
    if (row[static_cast<std::size_t>(s)] == 1) t += (t.empty() ? "" : "|") + std::to_string(s);
  return t;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string t;
  for (const std::string& s : v) t += (t.empty() ? "" : " ") + s;
  return t;
}

// Every interval and chord lesson of the three standard sets whose scale is a seven-note key, in each
// of its keys, every question the lesson can ask (the chooser itself decides which it can): each note
// as tonal's key writes it. Where the key needs a spelling the staff lacks (B# in C# harmonic minor)
// the whole question keeps the spelling a lesson without a key gives it.
TEST_F(SpellingTest, EveryLessonWithAKeyWritesItsQuestionsInTheKey) {
  const KeyTable table = ReadKeyTable();
  ASSERT_FALSE(table.keys.empty()) << "tests/fixtures/keys.txt";
  std::set<std::string> names;  // the 17 spellings' names
  for (int i = 0; i < 17; ++i) names.insert(NameOf(i));
  std::set<std::string> outside;  // questions the key cannot write
  int lessons = 0, questions = 0, in_key = 0;
  std::mt19937 random(1);
  for (const char* set : {"LektionenVoll.ini.de", "Lektionen.ini.de", "Lektionen.ini.en"}) {
    const std::string text = SourceFile(set);
    ASSERT_FALSE(text.empty()) << set;
    home_->Write(".local/share/Veltrasson/Kelvo/Lektionen.ini", text);
    IniClass::Liste.clear();
    for (int theme : {1, 2}) {
      const std::string section = theme == 1 ? "Intervall " : "Akkord ";
      StartTheme(theme);
      SpielMode = theme;
      for (int n = 1; text.find("[" + section + std::to_string(n) + "]") != std::string::npos; ++n) {
        if (theme == 1) LadeInterVallLektion(n);
        if (theme == 2) LadeAkkordLektion(n);
        const auto rows = ScalaTonErlaubt;
        const auto allowed = IntervallErlaubt;
        const int method = LektionMethode;
        const std::string lesson = std::string(set) + " " + section + std::to_string(n);
        const char* scale = ScaleOfRow(RowText(rows[3]));
        ASSERT_EQ(scale != nullptr, KeyLetters(rows[3]).has_value())
            << lesson << ": a key this test does not know, or a row taken for one: " << RowText(rows[3]);
        if (!scale) continue;
        ++lessons;
        for (int key = 0; key < 12; ++key) {
          if (rows[1][static_cast<std::size_t>(key)] != 1) continue;
          StartTon = key;
          // The key note's spellings that write the most of the key, as tonal counts them.
          std::vector<const KeyLine*> lines;
          for (const KeyLine& k : table.keys)
            if (k.scale == scale && k.key == key) lines.push_back(&k);
          std::set<std::string> tonics, table_tonics;
          for (const Noten::KeySpelling& k : Noten::SpellingsOfKey(key, rows[3]))
            tonics.insert(NameOf(k[static_cast<std::size_t>(key)]));
          for (const KeyLine* k : lines) table_tonics.insert(k->tonic);
          ASSERT_EQ(tonics, table_tonics) << lesson << ": the key note of " << scale << " on " << key;
          for (int p = 0; p < 12; ++p) {
            if (rows[2][static_cast<std::size_t>(p)] != 1) continue;
            for (int z = 0; z <= 12; ++z) {
              if (allowed[static_cast<std::size_t>(z)] != 1) continue;
              for (int d : theme == 1 ? DirectionsOf(method) : std::vector<int>{method}) {
                // The lesson narrowed to this one question, its key kept.
                ScalaTonErlaubt[2].fill(0);
                ScalaTonErlaubt[2][static_cast<std::size_t>(p)] = 1;
                IntervallErlaubt.fill(0);
                IntervallErlaubt[static_cast<std::size_t>(z)] = 1;
                LektionMethode = d;
                const QuestionRules rules = CurrentRules();
                if (!(theme == 1 ? WaehleIntervall(rules, {}, random) : WaehleAkkord(rules, {}, random)))
                  continue;
                SoundTyp::SoundListe.clear();
                std::vector<int> pitches;
                if (theme == 1) {
                  WaehleEinIntervall(1, 0);
                  pitches = {ErsterTon, ZweiterTon};
                  EnterOnPiano({ZweiterTon});
                } else {
                  WaehleEinAkkord(1, 0);
                  pitches = {ErsterTon, ZweiterTon, DritterTon, VierterTon};
                  EnterOnPiano({ZweiterTon, DritterTon, VierterTon});
                }
                ++questions;
                ASSERT_EQ(Noten::Liste.size(), pitches.size()) << lesson;
                std::vector<std::string> written;
                for (std::size_t k = 0; k < pitches.size(); ++k) {
                  ASSERT_EQ(PitchOf(static_cast<int>(k)), pitches[k]) << lesson;
                  written.push_back(NameOf(Noten::Liste[k].ChromaPos));
                }
                // The question as each spelling of the key writes it, where the staff can.
                std::map<std::string, std::string> in_the_key;  // the question written, on the key note
                for (const KeyLine* k : lines) {
                  std::vector<std::string> wanted;
                  for (int pitch : pitches)
                    for (const std::string& note : k->notes)
                      if (PitchClassOfName(note) == PitchClass(pitch) && names.count(note))
                        wanted.push_back(note);
                  if (wanted.size() == pitches.size()) in_the_key.emplace(Joined(wanted), k->tonic);
                }
                const std::string what = std::string(scale) + " on " + lines.front()->tonic + ", " +
                                         (theme == 1 ? kIntervalNames[z] : kChordLabels[z]) + " " +
                                         Joined(written) + " (" + lesson + ")";
                const auto used = in_the_key.find(Joined(written));
                Tabulate("key " + std::string(scale) + " " +
                         (used != in_the_key.end() ? used->second : lines.front()->tonic) + ": " +
                         Joined(written));
                if (!in_the_key.empty()) {
                  ++in_key;
                  EXPECT_NE(used, in_the_key.end()) << what << ", in the key " << in_the_key.begin()->first;
                  continue;
                }
                // The spelling of a lesson without a key.
                outside.insert(what.substr(0, what.find(" (")));
                const SpellingPlan plan = Noten::Plan;
                if (theme == 1) Noten::PlanInterval(ErsterTon, ZweiterTon);
                if (theme == 2)
                  Noten::PlanChord(ErsterTon,
                                   {ZweiterTon - ErsterTon, DritterTon - ErsterTon, VierterTon - ErsterTon});
                std::vector<std::string> today;
                for (int pitch : pitches) today.push_back(NameOf(Noten::ChromaVonMidi(pitch, AskedNow())));
                Noten::Plan = plan;
                EXPECT_EQ(Joined(written), Joined(today))
                    << what << ": the spelling of a lesson without a key";
                if (theme == 1)
                  Tabulate("interval " + written[0] + " " + written[1] + " " +
                           std::to_string(ZweiterTon - ErsterTon));
                if (theme == 2) Tabulate(std::string("chord ") + kChordLabels[z] + " " + Joined(written));
              }
            }
          }
        }
        ScalaTonErlaubt = rows;
      }
    }
  }
  EXPECT_GT(lessons, 30);
  EXPECT_GT(in_key, 5000);
  std::cout << questions << " questions of lessons with a key, " << in_key << " written in the key; "
            << outside.size() << " the key cannot write:\n";
  for (const std::string& o : outside) std::cout << "  " << o << "\n";
}

}  // namespace
