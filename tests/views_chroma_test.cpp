// Note spellings from the archive's lists file: the flat list of every key, the spelling of every
// black-key pitch class in every key, positions and staff steps, and the fallback when the lists file
// lacks its spellings.
#include <gtest/gtest.h>

#include <string>

#include "core/ini.h"
#include "core/paths.h"
#include "platform/daten.h"
#include "views/asked.h"
#include "views/noten.h"

namespace {

// The question the entries are made for, handed to every call as the tick hands the exercises' own.
AskedQuestion exercise;

// Each test starts with an empty ini cache and the spellings loaded anew, because some tests edit
// the cached text of the lists file in place and LadeChroma reads those edits; without the clear,
// one test's edits would reach the next.
class Spelling : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterDataArchive();
    DatenPfad = kDatenArchivPfad;
  }
  void SetUp() override {
    IniClass::Liste.clear();
    Noten::LadeChroma();
    exercise = {};
  }
  // Puts the exercise outside melodies (first field 1) with `key` as its first note, so the first
  // note alone decides the key and the third field plays no part.
  static void InKey(int key) { exercise = {1, key, 0}; }
};

// The archive's lists file holds the 17 spellings in pitch order, and they are what the staff uses:
// names changed in the lists file are the names the staff gives, with no complaint about the file.
TEST_F(Spelling, TheSpellingsAndTheirNamesComeFromTheListsFile) {
  // The 17 spellings in the order the lists file holds them: each black-key pitch class appears
  // twice, once sharp and once flat.
  const char* const names[17] = {"C",  "C#", "Db", "D",  "D#", "Eb", "E",  "F", "F#",
                                 "Gb", "G",  "G#", "Ab", "A",  "A#", "Bb", "B"};
  // The pitch class of each spelling above, so the two spellings of one black key share a value
  // (C# and Db are both 1).
  const int pitch_classes[17] = {0, 1, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 8, 9, 10, 10, 11};
  for (int i = 0; i < 17; ++i) {
    const ChromaTyp& c = Noten::Chroma[i];
    const std::string name = names[i];
    // NotenPos is the letter's index in "CDEFGAB", so "F#" gives 3 and "B" gives 6.
    EXPECT_EQ(c.NotenPos, std::string("CDEFGAB").find(name[0])) << name;
    // VorZeichen is 0 for a plain letter, 1 for a sharp and 2 for a flat.
    EXPECT_EQ(c.VorZeichen, name.size() == 1 ? 0 : name[1] == '#' ? 1 : 2) << name;
    EXPECT_EQ(c.Midi, pitch_classes[i]) << name;
    // The names stay as {{TON_i}} tokens, with i the spelling's index.
    EXPECT_EQ(c.Name, u"{{TON_" + IntToText(i) + u"}}") << name;
  }

  // Reloads the lists file so the text below can be edited before LadeChroma reads it again.
  IniClass::Liste.clear();
  IniClass* lists = IniClass::Lade(DatenPfad + u"Listen.ini");
  ASSERT_NE(lists, nullptr);
  const int section = Find(lists->Text, u"[NotenScroll]");
  ASSERT_GE(section, 0);
  // Each pass searches again from the section header, so it ends once no {{TON_ token is left from
  // the header onward.
  for (int at = Find(lists->Text, u"{{TON_", section); at >= 0; at = Find(lists->Text, u"{{TON_", section))
    lists->Text.replace(static_cast<std::size_t>(at), 6, u"{{OWN_");
  // Stderr is captured so the test can show that renamed tokens raise no complaint.
  testing::internal::CaptureStderr();
  Noten::LadeChroma();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  for (int i = 0; i < 17; ++i) EXPECT_EQ(Noten::Chroma[i].Name, u"{{OWN_" + IntToText(i) + u"}}") << i;
  InKey(0);
  // Pitch 13 in C is spelled D flat, the spelling at index 2.
  EXPECT_EQ(Noten::GetChromaNotenName(13, exercise), u"{{OWN_2}}")
      << "D flat in C, named as the lists file names it";
}

// Which of the five black-key pitch classes (1, 3, 6, 8, 10) each key writes flat.
TEST_F(Spelling, EveryKeyWritesEachBlackKeySharpOrFlatByItsList) {
  struct Case {
    int key;
    const char16_t* list;
    // One letter per black-key pitch class, in the order of `black` below.
    const char* flats;  // f: flat, s: sharp, for pitch classes 1, 3, 6, 8, 10
    const char* what;
  };
  const Case cases[] = {
      {0, u"01|03|06|10", "fffsf", "C: G# as the leading note of A minor, the rest flat"},
      {1, u"01|03|06|08|10", "fffff", "C#/Db all flat"},
      {2, u"08", "sssfs", "D: only Ab"},
      {3, u"01|03|06|08|10", "fffff", "Eb all flat"},
      {4, u"10", "ssssf", "E: only Bb"},
      {5, u"06|08|10|03", "sffff", "F: C# but Eb, Gb, Ab, Bb"},
      {6, u"", "sssss", "F#/Gb all sharp"},
      {7, u"01|10", "fsssf", "G: Db and Bb"},
      {8, u"01|03|06|08|10", "fffff", "Ab all flat"},
      {9, u"03", "sfsss", "A: only Eb"},
      {10, u"01|03|08|10", "ffsff", "Bb: F# stays sharp"},
      {11, u"", "sssss", "B all sharp"},
  };
  const int black[] = {1, 3, 6, 8, 10};
  for (const Case& c : cases) {
    EXPECT_EQ(Noten::GetSkalaString(c.key), c.list) << c.what;
    for (int octave : {0, 1, 2}) {
      // Keys 0, 12 and 24 are all C, so each case is checked in three octaves of the first note.
      InKey(c.key + 12 * octave);  // any octave of the first note is the same key
      for (int b = 0; b < 5; ++b) {
        // The pitches 13 to 22 of the second octave, so every position below should fall in octave
        // 1.
        const int r = 12 + black[b];
        // A position counts 17 spellings per octave: pos / 17 is the octave and pos % 17 the index
        // into Chroma.
        const int pos = Noten::ChromaVonMidi(r, exercise);
        const ChromaTyp& spelled = Noten::Chroma[pos % 17];
        EXPECT_EQ(pos / 17, 1) << c.what;
        EXPECT_EQ(spelled.Midi, black[b]) << c.what;
        // A flat shows as VorZeichen 2 and a sharp as 1.
        EXPECT_EQ(spelled.VorZeichen, c.flats[b] == 'f' ? 2 : 1) << c.what << ", pitch class " << black[b];
      }
    }
  }
}

TEST_F(Spelling, PositionsStepsAndNamesFollowTheKeyReadAtCallTime) {
  struct Case {
    // spiel, first note, lesson key note, then the pitch, and the position and staff step expected
    // for it.
    int spiel, erster, start, r, pos, step;
    const char16_t* name;
    const char* what;
  };
  // The first case worked through: pitch 13 in C is D flat, index 2 of the second octave, so 17 +
  // 2 = 19; its staff step is D's, 7 + 1 = 8.
  const Case cases[] = {
      {1, 12, 0, 13, 19, 8, u"{{TON_2}}", "pitch 13 in C: Db, on D's step"},
      {1, 24, 0, 13, 19, 8, u"{{TON_2}}", "any C as first note is the key of C"},
      {1, 14, 0, 13, 18, 7, u"{{TON_1}}", "pitch 13 in D: C#, on C's step"},
      {2, 0, 0, 20, 28, 11, u"{{TON_11}}", "pitch 20 in C: G#"},
      {2, 5, 0, 20, 29, 12, u"{{TON_12}}", "pitch 20 in F: Ab"},
      {3, 14, 5, 15, 22, 9, u"{{TON_5}}", "melodies spell in the lesson's key note, not the first note"},
      {1, 14, 5, 15, 21, 8, u"{{TON_4}}", "outside melodies the first note decides"},
      {1, 7, 0, 12, 17, 7, u"{{TON_0}}", "middle C in every key"},
      {1, 0, 0, 36, 51, 21, u"{{TON_0}}", "the top C"},
      {1, 0, 0, 0, 0, 0, u"{{TON_0}}", "the lowest C"},
      {1, 0, 0, 35, 50, 20, u"{{TON_16}}", "a white key never takes an accidental"},
      {1, -3, 0, 13, 18, 7, u"{{TON_1}}", "a negative first note has the empty list"},
      {1, 0, 0, -1, 0, 0, u"{{TON_0}}", "a negative pitch gives 0 and searches nothing"},
  };
  for (const Case& c : cases) {
    exercise = {c.spiel, c.erster, c.start};
    const int pos = Noten::ChromaVonMidi(c.r, exercise);
    EXPECT_EQ(pos, c.pos) << c.what;
    EXPECT_EQ(Noten::StepOfPosition(pos), c.step) << c.what;
    EXPECT_EQ(Noten::GetChromaNotenName(c.r, exercise), c.name) << c.what;
    // A negative pitch gives position 0, which maps back to pitch 0 rather than -1, so the round
    // trip is checked only for pitches from 0 up.
    if (c.r >= 0) {
      EXPECT_EQ(Noten::PitchOfPosition(pos), c.r) << c.what;
    }
  }
  // Only keys 0 to 11 have a list; -1 and 12 both give the empty list.
  EXPECT_EQ(Noten::GetSkalaString(-1), u"");
  EXPECT_EQ(Noten::GetSkalaString(12), u"");
}

TEST_F(Spelling, IncompleteSpellingsInTheListsFileFallBackToTheBuiltInOnes) {
  struct Case {
    const char16_t* from;
    const char16_t* to;
    const char* what;
  };
  const Case cases[] = {
      {u"16=6|0|11|{{TON_16}}\r\n", u"", "the last entry missing"},
      {u"2=1|2|1|{{TON_2}}", u"2=1|2", "an entry of two fields"},
      {u"16=6|0|11|", u"16=6|0|9|", "no spelling of pitch class 11: the search would run off the table"},
      {u"1=0|1|1|", u"1=0|1|40|", "a pitch class out of range"},
      {u"[NotenScroll]", u"[NotenScrollX]", "no section at all"},
  };
  // Each case starts from a freshly loaded lists file and spoils it in one way.
  for (const Case& c : cases) {
    IniClass::Liste.clear();
    IniClass* lists = IniClass::Lade(DatenPfad + u"Listen.ini");
    ASSERT_NE(lists, nullptr);
    const int at = Find(lists->Text, c.from);
    ASSERT_GE(at, 0) << c.what;
    lists->Text.replace(at, std::u16string_view(c.from).size(), c.to);
    // Chroma is emptied so the built-in spellings must come from this LadeChroma call and cannot
    // be left over from SetUp.
    Noten::Chroma = {};
    testing::internal::CaptureStderr();
    Noten::LadeChroma();
    const std::string said = testing::internal::GetCapturedStderr();
    // Every spoiled file must bring a complaint that names the section.
    EXPECT_NE(said.find("NotenScroll"), std::string::npos) << c.what;
    for (int i = 0; i < 17; ++i) {
      EXPECT_EQ(Noten::Chroma[i].Midi, Noten::BuiltInChroma()[i].Midi) << c.what;
      EXPECT_EQ(Noten::Chroma[i].Name, Noten::BuiltInChroma()[i].Name) << c.what;
    }
    InKey(0);
    // Pitch 23 is B of the lower octave: index 16 of octave 1, so 17 + 16 = 33.
    EXPECT_EQ(Noten::ChromaVonMidi(23, exercise), 33) << c.what;  // B of the lower octave: 17 + 16
  }
}

}  // namespace
