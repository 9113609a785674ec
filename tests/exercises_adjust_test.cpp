// Adjust mode: answer buttons switched on and off in the running lesson, rated against the lesson's
// scales. Every expected rating below is counted by hand from the two scale rows.
#include <string>
#include <vector>

#include "exercises/adjust.h"
#include "exercises/control.h"
#include "exercises_fixture.h"
#include "views/buttons.h"
#include "views/paper.h"
#include "views/score.h"

namespace {

const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};

class AdjustTest : public ExerciseTest {
 protected:
  void TearDown() override {
    ButtonTyp::Liste.clear();
    ExerciseTest::TearDown();
  }
  // The answer buttons of the theme with the lists file's solutions, exactly the listed ones on, the
  // allowed set built from them, and two scale rows.
  void Lesson(int mode, const std::vector<int>& active, const std::vector<int>& row2,
              const std::vector<int>& row3) {
    SpielMode = mode;
    EditMethode = 1;
    ButtonTyp::Liste.clear();
    ErstelleAntwortButtons();
    for (ButtonTyp& b : ButtonTyp::Liste) {
      if (b.Id > 17) continue;
      b.Loesung = IniClass::Lesen(DatenPfad + u"Listen.ini",
                                  mode == 2 ? u"AkkordLoesung" : u"IntervallLoesung", IntToText(b.Id - 1));
      b.Aktiv = 0;
    }
    for (int id : active) ButtonTyp::FindeId(id)->Aktiv = 1;
    IntervallErlaubt = {};
    if (mode == 2)
      ErstelleAkkordLektion();
    else
      ErstelleIntervallLektion();
    ScalaTonErlaubt = {};
    for (int p : row2) ScalaTonErlaubt[2][static_cast<std::size_t>(p)] = 1;
    for (int p : row3) ScalaTonErlaubt[3][static_cast<std::size_t>(p)] = 1;
    PapierText = u"before";
    Wahrscheinlichkeit = Moeglichkeiten = -1;
    LektionMethode = 0;
  }
};

std::vector<int> Flags() {
  std::vector<int> v;
  for (int k = 0; k < 20; ++k)
    if (IntervallErlaubt[static_cast<std::size_t>(k)]) v.push_back(k);
  return v;
}

struct Case {
  const char* what;
  int mode;
  std::vector<int> active, row2, row3;
  int click;
  int wahrscheinlichkeit, moeglichkeiten;
  const char16_t* paper;
  const char16_t* taster;
  std::vector<int> flags;
};

void Check(const Case& c) {
  EXPECT_EQ(Wahrscheinlichkeit, c.wahrscheinlichkeit);
  EXPECT_EQ(Moeglichkeiten, c.moeglichkeiten);
  EXPECT_EQ(PapierText, c.paper);
  EXPECT_EQ(TasterZeile, c.taster);
}

TEST_F(AdjustTest, IntervalSwitchesAreRatedAgainstTheLessonsScales) {
  // Major and major, intervals 0, 5, 7, 12 allowed: 7, 6, 6 and 7 possible first notes, 26 in all.
  const std::vector<int> lesson = {1, 8, 10, 17};
  const Case cases[] = {
      {"tritone: 2 of 7",
       1,
       lesson,
       kMajor,
       kMajor,
       9,
       28,
       28,
       u"{{Phrase15}}(<28%)",
       u"|1|8|9|10|17|",
       {0, 5, 6, 7, 12}},
      {"minor third: 4 of 7",
       1,
       lesson,
       kMajor,
       kMajor,
       5,
       57,
       30,
       u"{{Phrase16}}",
       u"|1|5|8|10|17|",
       {0, 3, 5, 7, 12}},
      {"minor third from C alone: impossible, off again",
       1,
       lesson,
       {0},
       kMajor,
       5,
       0,
       4,
       u"{{Phrase14}}",
       u"|1|8|10|17|",
       {0, 5, 7, 12}},
      {"nothing at all possible: 0 without a division",
       1,
       lesson,
       {0},
       {},
       5,
       0,
       0,
       u"{{Phrase14}}",
       u"|1|8|10|17|",
       {0, 5, 7, 12}},
      {"as possible as the best shows 99",
       1,
       {8, 10, 17},
       kMajor,
       kMajor,
       1,
       99,
       26,
       u"{{Phrase16}}",
       u"|1|8|10|17|",
       {0, 5, 7, 12}},
      {"switched off: rating and fewer possibilities, paper kept",
       1,
       lesson,
       kMajor,
       kMajor,
       8,
       85,
       20,
       u"before",
       u"|1|10|17|",
       {0, 7, 12}},
      {"two-interval button without its singles: off again",
       1,
       lesson,
       kMajor,
       kMajor,
       7,
       99,
       29,
       u"{{Phrase17}}",
       u"|1|8|10|17|",
       {0, 5, 7, 12}},
      {"last single of a pair off takes the two-interval button along",
       1,
       {1, 6, 7, 8, 10, 17},
       kMajor,
       kMajor,
       6,
       42,
       26,
       u"{{Phrase17}}",
       u"|1|8|10|17|",
       {0, 5, 7, 12}},
      {"two-interval button with one single on stays",
       1,
       {1, 5, 8, 10, 17},
       kMajor,
       kMajor,
       7,
       99,
       33,
       u"{{Phrase16}}",
       u"|1|5|7|8|10|17|",
       {0, 3, 5, 7, 12}},
      {"melody theme: a two-interval button never stays",
       3,
       lesson,
       kMajor,
       kMajor,
       4,
       99,
       62,
       u"{{Phrase18}}",
       u"|1|8|10|17|",
       {0, 5, 7, 12}},
      {"melody theme: impossible leaves its own verdict",
       3,
       lesson,
       {0},
       {0},
       4,
       0,
       4,
       u"{{Phrase14}}",
       u"|1|8|10|17|",
       {0, 5, 7, 12}},
      {"melody theme: any switch removes a two-interval button",
       3,
       {1, 7, 8, 10, 17},
       kMajor,
       kMajor,
       10,
       85,
       40,
       u"{{Phrase18}}",
       u"|1|8|17|",
       {0, 5, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lesson(c.mode, c.active, c.row2, c.row3);
    AendereInterVallLektion(c.click);
    Check(c);
    EXPECT_EQ(Flags(), c.flags);
  }
}

// A question is counted in each direction the lesson plays its intervals (melody steps go both
// ways), as the question chooser draws them.
TEST_F(AdjustTest, IntervalsAreRatedInTheDirectionsTheLessonPlays) {
  struct DirectionCase {
    const char* what;
    int mode, method;
    std::vector<int> active, row2, row3;
    int click;
    int wahrscheinlichkeit, moeglichkeiten;
    const char16_t* paper;
  };
  const std::vector<int> lesson = {1, 8, 10, 17};
  const DirectionCase cases[] = {
      {"downwards, C to the B below: the minor second is asked",
       1,
       1,
       {},
       {0},
       {11},
       2,
       99,
       1,
       u"{{Phrase16}}"},
      {"upwards the same scales cannot ask it", 1, 0, {}, {0}, {11}, 2, 0, 0, u"{{Phrase14}}"},
      {"up or down: the tritone 4 of 14", 1, 3, lesson, kMajor, kMajor, 9, 28, 56, u"{{Phrase15}}(<28%)"},
      {"together counts as upwards", 1, 2, lesson, kMajor, kMajor, 9, 28, 28, u"{{Phrase15}}(<28%)"},
      {"all three ways: 6 of 21", 1, 4, lesson, kMajor, kMajor, 9, 28, 84, u"{{Phrase15}}(<28%)"},
      {"melody steps fall whatever the method says", 3, 0, {}, {0}, {11}, 2, 99, 1, u"{{Phrase16}}"},
  };
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    Lesson(c.mode, c.active, c.row2, c.row3);
    LektionMethode = c.method;
    AendereInterVallLektion(c.click);
    EXPECT_EQ(Wahrscheinlichkeit, c.wahrscheinlichkeit);
    EXPECT_EQ(Moeglichkeiten, c.moeglichkeiten);
    EXPECT_EQ(PapierText, c.paper);
    EXPECT_EQ(ButtonTyp::FindeId(c.click)->Aktiv, c.wahrscheinlichkeit > 0 ? 1 : 0);
  }
}

TEST_F(AdjustTest, ChordSwitchesAreRatedAgainstTheLessonsScales) {
  const Case cases[] = {
      {"major triad on C in C major", 2, {}, {0}, kMajor, 1, 99, 1, u"{{Phrase10}}", u"|1|", {0}},
      {"minor triad on C in C major: impossible", 2, {}, {0}, kMajor, 6, 0, 0, u"{{Phrase8}}", u"|", {}},
      {"dominant seventh beside the major triad: 1 of 3",
       2,
       {1},
       kMajor,
       kMajor,
       3,
       33,
       4,
       u"{{Phrase9}} (<33%)",
       u"|1|3|",
       {0, 2}},
      {"minor beside major: 3 of 3", 2, {1}, kMajor, kMajor, 6, 99, 6, u"{{Phrase10}}", u"|1|6|", {0, 5}},
      {"a button without a chord cannot go on",
       2,
       {1},
       kMajor,
       kMajor,
       14,
       0,
       3,
       u"{{Phrase8}}",
       u"|1|",
       {0}},
      {"switched off: paper kept", 2, {1, 3}, kMajor, kMajor, 1, 99, 1, u"before", u"|3|", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lesson(c.mode, c.active, c.row2, c.row3);
    AendereAkkordLektion(c.click);
    Check(c);
    EXPECT_EQ(Flags(), c.flags);
  }
}

// Adjust mode opens on the running lesson's own figures: no rating before a button is switched, and
// the lesson's possible questions, whatever an adjust mode of another theme or lesson last showed.
TEST_F(AdjustTest, TheRowOnEnteringShowsTheRunningLessonsFigures) {
  WriteLessons(
      "[Intervall 1]\nTaster=|8|10|17|\nScala1=0\nScala2=0|2|4|5|7|9|11\nScala3=0|2|4|5|7|9|11\nRichtung=0\n"
      "[Akkord 1]\nTaster=|1|6|\nScala1=0\nScala2=0|2|4|5|7|9|11\nScala3=0|2|4|5|7|9|11\nRichtung=0\n"
      "[Melodie 1]\nTaster=|2|3|\nScala1=0\nScala2=0\nScala3=0|1|2|3|4|5|6|7|8|9|10|11\nAnzahl=4\n");
  const struct {
    const char* what;
    int before, mode;  // the theme adjusted before, the theme entered
    int moeglichkeiten;
  } cases[] = {
      // Major and minor triads on the roots of C major: C, F, G and D, E, A.
      {"melodies, then chords", 3, 2, 6},
      // Fourths up from six notes of C major (not from F), fifths up from six (not from B), octaves
      // up from all seven: the last interval button counts too.
      {"chords, then intervals, the octave among them", 2, 1, 19},
      // Seconds up or down from C: minor and major, each both ways.
      {"intervals, then melodies", 1, 3, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartTheme(c.before);
    WechselLektionButton();
    ASSERT_EQ(EditMethode, 1);
    if (c.before == 2)
      AendereAkkordLektion(11);
    else
      AendereInterVallLektion(17);
    WechselLektionButton();
    StartTheme(c.mode);
    ASSERT_EQ(EditMethode, 0);
    WechselLektionButton();
    ASSERT_EQ(EditMethode, 1);
    EXPECT_EQ(Wahrscheinlichkeit, kNoFigure);
    EXPECT_EQ(Moeglichkeiten, c.moeglichkeiten);
  }
}

TEST_F(AdjustTest, FlagsFromAListSkipWhatLiesOutsideTheTwentyFlags) {
  IntervallErlaubt.fill(0);
  IntervallErlaubt[15] = 1;
  FindeErlaubteIntervalleAusString(u"|03|-1|25|19|07|");
  EXPECT_EQ(Flags(), (std::vector<int>{3, 7, 15, 19})) << "flags above 12 are not cleared";
  FindeErlaubteAkkordeAusString(u"|0|1|21|13|");
  EXPECT_EQ(Flags(), (std::vector<int>{0, 12, 15, 19}));
}

}  // namespace
