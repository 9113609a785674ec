// Loading lessons into the exercise state, from well-formed lessons to the student's own broken ones.
#include <set>
#include <string>
#include <vector>

#include "exercises/control.h"
#include "exercises/lesson.h"
#include "exercises_fixture.h"
#include "melody_steps.h"

namespace {

// Collects every index from 0 to 19 whose IntervallErlaubt flag is set, so a test compares the
// whole flag array as one set, including the flags past 12.
std::set<int> Allowed() {
  std::set<int> s;
  for (int k = 0; k < 20; ++k)
    if (IntervallErlaubt[static_cast<std::size_t>(k)]) s.insert(k);
  return s;
}

// Collects the pitch classes 0 to 11 that row r of ScalaTonErlaubt allows; r must be a row the
// array has, and the tests use 0 to 4.
std::set<int> Row(int r) {
  std::set<int> s;
  for (int c = 0; c < 12; ++c)
    if (ScalaTonErlaubt[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) s.insert(c);
  return s;
}

// A lesson read from its keys alone, with the answer buttons handed in: what it allows and what of
// it is out of range, as the loader says it.
TEST(LessonReader, ReadsEachThemesValuesAndNamesWhatIsOutOfRange) {
  // The interval theme's solutions for ids 1 to 17, as the lists file gives them, and the top row.
  const char16_t* const solutions[] = {u"00", u"01", u"02",    u"01|02", u"03", u"04", u"03|04", u"05", u"06",
                                       u"07", u"08", u"08|09", u"10",    u"11", u"12", u"10|11", u"12"};
  // Ids 1 to 17 get the interval solutions, so id 4 maps to "01|02", a combined button. Ids 30 to
  // 34 get an empty answer: they exist but name no interval.
  ButtonSolutions buttons;
  for (int id = 1; id <= 17; ++id) buttons[id] = solutions[id - 1];
  for (int id = 30; id <= 34; ++id) buttons[id] = u"";
  // One lesson's keys and everything ReadLesson should make of them. The keys run Taster, Scala1,
  // Scala2, Scala3, Richtung, Anzahl, Schnell, Shuffle, as the melody case with "9", "40", "-1",
  // "1" shows.
  struct Case {
    const char* what;
    int theme;
    LessonKeys keys;
    std::set<int> allowed;
    std::set<int> keys_row;  // row 1
    // Expected method, note count, tempo and swing flag after reading.
    int method, anzahl, schnell, shuffle;
    std::vector<std::string> out_of_range;
  };
  // Traced: "|1|2|4|" gives "00" and "01", so {0, 1}, and id 4's "01|02" adds nothing. In the
  // chord case, id 15 becomes chord 14, a flag past 12, while 30 is reported because it names no
  // chord. "Anzahl=40" comes back as 18 and "Schnell=-1" as 1. The text "downwards-then-up" is
  // reported as its first twelve characters, "downwards-th".
  const Case cases[] = {
      {"interval lesson in range: the combined button allows nothing of its own",
       1,
       {u"|1|2|4|", u"0|7", u"0|2", u"0|1|2", u"3", u"", u"", u""},
       {0, 1},
       {0, 7},
       3,
       0,
       1,
       0,
       {}},
      {"ids without a button, pitch classes and a method out of range",
       1,
       {u"|0|18|2|30|", u"12|-1|5", u"", u"", u"9", u"", u"", u""},
       {1},
       {5},
       0,
       0,
       1,
       0,
       {"Taster 0", "Taster 18", "Scala1 12", "Scala1 -1", "Richtung=9"}},
      {"chords: an answer button past the chords reaches a flag past 12, a top-row button none",
       2,
       {u"1|15|30|", u"0", u"", u"", u"", u"", u"", u""},
       {0, 14},
       {0},
       0,
       0,
       1,
       0,
       {"Taster 30"}},
      {"melody: count and tempo kept in range, Richtung not read",
       3,
       {u"|2|", u"0", u"", u"", u"9", u"40", u"-1", u"1"},
       {1},
       {0},
       0,
       18,
       1,
       1,
       {"Anzahl=40", "Schnell=-1"}},
      {"melody without count or tempo: three notes at normal tempo",
       3,
       {u"|2|", u"0", u"", u"", u"", u"", u"", u""},
       {1},
       {0},
       0,
       3,
       1,
       0,
       {}},
      {"words where numbers belong, cut to twelve characters",
       1,
       {u"|x|", u"0", u"", u"", u"downwards-then-up", u"", u"", u""},
       {},
       {0},
       0,
       0,
       1,
       0,
       {"Taster x", "Richtung=downwards-th"}},
  };
  // Each case is read afresh from its own keys with the same button map, so no case depends on the
  // one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // ReadLesson works from the keys and buttons handed in, so no lesson file is needed here.
    const Lesson lesson = ReadLesson(c.theme, c.keys, buttons);
    std::set<int> allowed, keys_row;
    // The allowed flags and row 1 are turned into sets so a failure prints which values differ.
    for (int k = 0; k < 20; ++k)
      if (lesson.allowed[static_cast<std::size_t>(k)]) allowed.insert(k);
    for (int k = 0; k < 12; ++k)
      if (lesson.rows[1][static_cast<std::size_t>(k)]) keys_row.insert(k);
    EXPECT_EQ(allowed, c.allowed);
    EXPECT_EQ(keys_row, c.keys_row);
    // Taster and Scala3 come back as the text given, bars and all, not rebuilt from the parsed
    // values.
    EXPECT_EQ(lesson.taster, c.keys.taster);
    EXPECT_EQ(lesson.scala3, c.keys.scala3);
    EXPECT_EQ(lesson.method, c.method);
    EXPECT_EQ(lesson.anzahl, c.anzahl);
    EXPECT_EQ(lesson.schnell, c.schnell);
    EXPECT_EQ(lesson.shuffle, c.shuffle);
    EXPECT_EQ(lesson.out_of_range, c.out_of_range);
  }
}

using LessonLoadTest = ExerciseTest;

// Loads a lesson from the lesson file through each theme's loader and checks which flags its
// Taster list sets. For melodies: "|1|3|17|" gives "00", "02" and "12", so {0, 2, 12}. For chords:
// "|4|7|13|" gives chords 3, 6 and 12. Blanks and an empty field between doubled bars are skipped:
// " 2|| 6 |" gives {1, 4}.
TEST_F(LessonLoadTest, ButtonListGivesTheAllowedSet) {
  struct Case {
    const char* what;
    int mode;
    const char* taster;
    std::set<int> allowed;
  };
  const Case cases[] = {
      {"singles and a combined button: only the singles count", 1, "|1|2|3|4|", {0, 1, 2}},
      {"combined buttons alone allow nothing", 1, "|4|7|", {}},
      {"melody steps come from the interval solutions", 3, "|1|3|17|", {0, 2, 12}},
      {"chords: chord number is id - 1", 2, "1|6|", {0, 5}},
      {"chords: no combined-button rule", 2, "|4|7|13|", {3, 6, 12}},
      {"blanks before fields and doubled bars", 1, " 2|| 6 |", {1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The section name follows the theme, and lesson 3 is the one written and loaded.
    const char* section = c.mode == 1 ? "Intervall" : c.mode == 2 ? "Akkord" : "Melodie";
    WriteLessons(std::string("[") + section + " 3]\nTaster=" + c.taster + "\nScala1=0\nAnzahl=4\n");
    StartTheme(c.mode);
    // Every flag is set to 1 after StartTheme and before the load, so the test sees which flags
    // the loader clears and which it leaves.
    IntervallErlaubt.fill(1);
    if (c.mode == 1) LadeInterVallLektion(3);
    if (c.mode == 2) LadeAkkordLektion(3);
    if (c.mode == 3) LadeMelodieLektion(3);
    std::set<int> expected = c.allowed;
    // Flags 13 to 19 stay at the 1 set above; the loaders here only rewrite 0 to 12.
    for (int k = 13; k < 20; ++k) expected.insert(k);  // flags past 12 keep their values
    EXPECT_EQ(Allowed(), expected);
    // TasterZeile keeps the Taster text as written, blanks and doubled bars included.
    EXPECT_EQ(TasterZeile, FromUtf8(c.taster));
    EXPECT_EQ(LastLektionNr, 3);
  }
}

// A melody lesson saved with a combined button (an earlier wizard wrote "Third" alone): it asks the
// button's two steps, and adjust mode shows them as the single buttons they are.
TEST_F(LessonLoadTest, AMelodyLessonWithACombinedButtonAsksItsTwoSteps) {
  // Id 7 is a combined button with two steps. After loading, the Taster line reads "|2|3|5|6|8|":
  // id 7 is replaced by ids 5 and 6, whose solutions "03" and "04" are its two steps. Those five
  // ids allow steps 1 to 5.
  WriteLessons(
      "[Melodie 1]\nTaster=|2|3|7|8|\nScala1=0\nScala2=0|2|4|5|7|9|11\nScala3=0|2|4|5|7|9|11\nAnzahl=5\n");
  StartTheme(3);
  // The test switches the playing mode to melody itself; StartTheme(3) alone is not relied on for
  // it.
  SpielMode = 3;
  EXPECT_EQ(TasterZeile, u"|2|3|5|6|8|");
  EXPECT_EQ(Allowed(), (std::set<int>{1, 2, 3, 4, 5}));
  // The step sizes of 200 melodies drawn with seed 12345, counted by size. Five notes give four
  // steps each, so 800 steps in all.
  const std::map<int, int> steps = MelodyStepsAsked(200, 12345);
  int all = 0;
  for (auto [size, count] : steps) {
    EXPECT_TRUE(size >= 1 && size <= 5) << size;
    all += count;
  }
  EXPECT_EQ(all, 200 * 4);
  // Thirds of the major scale, minor and major, among 800 steps of five sizes.
  EXPECT_GT(steps.count(3) ? steps.at(3) : 0, 50);
  EXPECT_GT(steps.count(4) ? steps.at(4) : 0, 50);

  // Adjust mode must show ids 5 and 6 as active where the lesson file had 7. The second call at
  // the end keeps the test from finishing in the mode the first call entered.
  WechselLektionButton();
  ASSERT_EQ(EditMethode, 1);
  std::set<int> on;
  for (int id = 1; id <= 17; ++id)
    if (ButtonTyp::FindeId(id)->Aktiv) on.insert(id);
  EXPECT_EQ(on, (std::set<int>{2, 3, 5, 6, 8}));
  WechselLektionButton();
}

// Lesson 1 writes the same scale in three ways: bare, with a leading blank and a trailing bar, and
// with bars on both sides. All three read alike, and Scala3 keeps its raw text. Lesson 2 has a
// single value, a trailing blank, and a repeated 0 that counts once.
TEST_F(LessonLoadTest, ScaleRowsReadBarListsWithBlanksAndTrailingBars) {
  WriteLessons(
      "[Intervall 1]\nScala1=0|2|4|5|7|9|11\nScala2= 0|2|4|5|7|9|11|\nScala3=|0|4|7|\n"
      "[Intervall 2]\nScala1=7\nScala2=5 \nScala3=0|0|0\n");
  LadeInterVallLektion(1);
  const std::set<int> major{0, 2, 4, 5, 7, 9, 11};
  EXPECT_EQ(Row(1), major);
  EXPECT_EQ(Row(2), major);
  EXPECT_EQ(Row(3), (std::set<int>{0, 4, 7}));
  EXPECT_EQ(Scala3, u"|0|4|7|");
  // Loading lesson 2 replaces the rows rather than adding to them: row 1 holds only 7 afterwards.
  LadeInterVallLektion(2);
  EXPECT_EQ(Row(1), std::set<int>{7});
  EXPECT_EQ(Row(2), std::set<int>{5});
  EXPECT_EQ(Row(3), std::set<int>{0});
  // Only rows 1 to 3 are filled by a load; rows 0 and 4 stay empty.
  EXPECT_TRUE(Row(0).empty());
  EXPECT_TRUE(Row(4).empty());
}

// StartTon is drawn from the pitch classes of row 1 on each load. A one-value row always gives
// that value. 500 loads over twelve classes reach all twelve, and a two-value row gives only its
// two.
TEST_F(LessonLoadTest, KeyNoteIsDrawnAnewFromRowOneOnEveryLoad) {
  WriteLessons(
      "[Intervall 1]\nScala1=7\n[Intervall 2]\nScala1=0|1|2|3|4|5|6|7|8|9|10|11\n[Intervall "
      "3]\nScala1=2|9\n");
  for (int i = 0; i < 50; ++i) {
    LadeInterVallLektion(1);
    EXPECT_EQ(StartTon, 7);
  }
  std::set<int> keys;
  for (int i = 0; i < 500; ++i) {
    LadeInterVallLektion(2);
    keys.insert(StartTon);
  }
  EXPECT_EQ(keys.size(), 12u);
  keys.clear();
  for (int i = 0; i < 200; ++i) {
    LadeInterVallLektion(3);
    keys.insert(StartTon);
  }
  EXPECT_EQ(keys, (std::set<int>{2, 9}));
}

// The interval lesson sets LektionMethode from Richtung=3. The melody loader keeps that method,
// but sets count, tempo and swing, and the interval loader leaves those three alone. Missing
// Schnell gives SpielSchnell 1, and "Schnell=1" gives 2.
TEST_F(LessonLoadTest, MelodyValuesAndWhatEachThemeLeavesAlone) {
  WriteLessons(
      "[Intervall 1]\nTaster=|1|\nScala1=0\nRichtung=3\n"
      "[Melodie 1]\nTaster=|2|\nScala1=0\nAnzahl=5\n"
      "[Melodie 2]\nTaster=|2|\nScala1=0\nAnzahl=4\nSchnell=1\nShuffle=1\n");
  LadeInterVallLektion(1);
  EXPECT_EQ(LektionMethode, 3);
  LadeMelodieLektion(1);
  EXPECT_EQ(LektionMethode, 3) << "the melody loader keeps the playing method";
  EXPECT_EQ(AnzahlNoten, 5);
  EXPECT_EQ(SpielSchnell, 1);
  EXPECT_EQ(SpielShuffle, 0);
  LadeMelodieLektion(2);
  EXPECT_EQ(AnzahlNoten, 4);
  EXPECT_EQ(SpielSchnell, 2);
  EXPECT_EQ(SpielShuffle, 1);
  LadeInterVallLektion(1);
  EXPECT_EQ(AnzahlNoten, 4) << "the interval loader keeps the melody values";
  EXPECT_EQ(SpielSchnell, 2);
  EXPECT_EQ(SpielShuffle, 1);
}

// Button 31 counts on from the loaded method; from a method that does not exist it would count into
// others that do not exist either.
TEST_F(LessonLoadTest, MethodOutsideTheFiveMethodsPlaysUpwards) {
  // Richtung values from the five methods and outside them. 4 loads as 4 and one click on button
  // 31 gives 0. Any value outside 0 to 4, at the integer limits as well, loads as 0 and a click
  // gives 1.
  struct Case {
    const char* what;
    int mode;
    const char* richtung;
    int loaded;       // LektionMethode after loading
    int after_click;  // after one click on button 31
  };
  const Case cases[] = {
      {"random stays random", 1, "4", 4, 0},          {"negative", 1, "-7", 0, 1},
      {"one past the methods", 2, "5", 0, 1},         {"the integer limit", 2, "2147483647", 0, 1},
      {"the lowest integer", 1, "-2147483648", 0, 1},
  };
  // English labels are needed for button 31's text to be compared with "Upwards" and "Random".
  SpeakEnglish();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* section = c.mode == 1 ? "Intervall" : "Akkord";
    WriteLessons(std::string("[") + section +
                 " 1]\nTaster=|1|2|\nScala1=0\nScala2=0\nScala3=0|1|2\nRichtung=" + c.richtung + "\n");
    StartTheme(c.mode);
    if (c.mode == 1) LadeInterVallLektion(1);
    if (c.mode == 2) LadeAkkordLektion(1);
    EXPECT_EQ(LektionMethode, c.loaded);
    EXPECT_EQ(ButtonTyp::FindeId(31)->Text, c.loaded == 0 ? u"Upwards" : u"Random");
    // The click on button 31 goes through the same handler the program uses, with -1 as its
    // argument.
    WechselMethodeButton(-1);
    EXPECT_EQ(LektionMethode, c.after_click);
  }
}

// Points and the right and wrong counters are set to nonzero values so the test sees the load
// reset them, while PunkteAddier and FragePunkte must survive.
TEST_F(LessonLoadTest, EveryLoadRestartsTheCountdownAndTheCounters) {
  WriteLessons("[Akkord 4]\nTaster=1|\nScala1=0\n");
  Punkte = 40;
  SpielerRichtig = 3;
  SpielerFalsch = 2;
  PunkteAddier = 7;
  FragePunkte = 10;
  // Close to the top of the 32-bit range, so the countdown's end is taken through ClockAdd rather
  // than plain addition.
  now = 2147480000;  // the countdown's end lies past the clock's wrap
  LadeAkkordLektion(4);
  EXPECT_EQ(SpielerZeit, ClockAdd(now, 306000));
  EXPECT_EQ(Punkte, 0);
  EXPECT_EQ(SpielerRichtig, 0);
  EXPECT_EQ(SpielerFalsch, 0);
  EXPECT_EQ(PunkteAddier, 7) << "pending credits stay";
  EXPECT_EQ(FragePunkte, 10) << "the running question can still pay";
}

// Each hostile lesson must load, leave the flags 0 to 12, the key note and the melody values as
// listed, and leave the lesson file's bytes unchanged.
TEST_F(LessonLoadTest, HostileLessonsLoadWithoutHangOrOutOfRangeWrites) {
  struct Case {
    const char* what;
    int mode;
    const char* body;  // the section's lines; empty: no section at all
    std::set<int> allowed;
    int start_ton;
    int anzahl, schnell;
  };
  // Traced: the ids 0, 18, -3 and 99999999 are skipped, leaving id 2 and so {1}. "Anzahl" comes
  // back as 2 for 0 and for "-7x", as 18 for 40 and as 3 when the section is missing. "$3" and
  // "%10" read as 3 and 2 and give {2, 1}, and "$B" gives key 11.
  const Case cases[] = {
      {"missing section", 3, "", {}, 0, 3, 1},
      {"empty keys", 1, "Taster=\nScala1=\nScala2=\nScala3=\nRichtung=\n", {}, 0, -1, -1},
      {"Scala1 only out of range", 1, "Taster=|1|\nScala1=12|-1|99\n", {0}, 0, -1, -1},
      {"ids 0, past the buttons and negative", 1, "Taster=|0|18|-3|99999999|2|\nScala1=4\n", {1}, 4, -1, -1},
      {"chord ids 0, 14 and above 20", 2, "Taster=|0|14|21|2147483647|-1|13|\nScala1=0\n", {12}, 0, -1, -1},
      {"Anzahl 0", 3, "Taster=|2|\nScala1=0\nAnzahl=0\n", {1}, 0, 2, 1},
      {"Anzahl 40", 3, "Taster=|2|\nScala1=0\nAnzahl=40\n", {1}, 0, 18, 1},
      {"Anzahl negative and text", 3, "Taster=|2|\nScala1=0\nAnzahl=-7x\n", {1}, 0, 2, 1},
      {"Schnell -1", 3, "Taster=|2|\nScala1=0\nAnzahl=5\nSchnell=-1\n", {1}, 0, 5, 1},
      {"Schnell far below zero", 3, "Taster=|2|\nScala1=0\nAnzahl=5\nSchnell=-2147483648\n", {1}, 0, 5, 1},
      {"Schnell at the integer limit",
       3,
       "Taster=|2|\nScala1=0\nAnzahl=5\nSchnell=2147483647\n",
       {1},
       0,
       5,
       2147483647},
      {"hexadecimal and binary fields", 1, "Taster=|$3|%10|\nScala1=$B\n", {1, 2}, 11, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* section = c.mode == 1 ? "Intervall" : c.mode == 2 ? "Akkord" : "Melodie";
    // An empty body writes only an unrelated "[Intervall 9]", so lesson 1 of the theme under test
    // is missing.
    const std::string text =
        *c.body ? std::string("[") + section + " 1]\n" + c.body : "[Intervall 9]\nName=x\n";
    WriteLessons(text);
    // The file's bytes are taken before loading, so any write by the loader shows as a difference.
    const std::string before = LessonFileBytes();
    StartTheme(c.mode);
    // Sentinels: the interval and chord cases expect -1 back, which shows their loaders never
    // touch the melody values.
    AnzahlNoten = -1;
    SpielSchnell = -1;
    if (c.mode == 1) LadeInterVallLektion(1);
    if (c.mode == 2) LadeAkkordLektion(1);
    if (c.mode == 3) LadeMelodieLektion(1);
    std::set<int> allowed;
    // Only flags 0 to 12 are compared here; flags past 12 are left out of these cases.
    for (int k = 0; k <= 12; ++k)
      if (IntervallErlaubt[static_cast<std::size_t>(k)]) allowed.insert(k);
    EXPECT_EQ(allowed, c.allowed);
    EXPECT_EQ(StartTon, c.start_ton);
    EXPECT_EQ(AnzahlNoten, c.anzahl);
    EXPECT_EQ(SpielSchnell, c.schnell);
    EXPECT_EQ(LessonFileBytes(), before) << "loading never writes the lesson file";
  }
}

// LoesungenAlsListeAusString appends each known, single button's solution followed by a bar, in
// order and with repeats. "17|1|17" gives "12|00|12|". Combined buttons and ids without a button
// add nothing. Button 30's empty solution still adds its bar, so "|0|30|" gives "|".
TEST_F(LessonLoadTest, SolutionListSkipsCombinedButtonsAndUnknownIds) {
  struct Case {
    const char* what;
    const char* ids;
    const char16_t* solutions;
  };
  const Case cases[] = {
      {"combined button 4 skipped", "|1|2|3|4|5|", u"00|01|02|03|"},
      {"every combined button", "|4|7|13|16|", u""},
      {"order kept, repeats kept", "17|1|17", u"12|00|12|"},
      {"no button 0; button 30 has no solution", "|0|30|", u"|"},
      {"empty list", "", u""},
  };
  // The interval theme is started once, so every case reads the interval buttons' solutions.
  StartTheme(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoesungenAlsListeAusString(FromUtf8(c.ids)), c.solutions);
  }
}

}  // namespace
