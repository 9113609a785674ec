// The canvas buttons without a window: the answer column's layout, hit tests on and inside the edges,
// the list queries the exercises read, and the main window's size rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/language.h"
#include "views/buttons.h"
#include "views/press.h"
#include "views/state.h"

namespace {

// The buttons as start-up creates them, of their pictures' sizes (187 x 44 and 126 x 88).
class Buttons : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLocalizationMode(true);
    ButtonTyp::Liste.clear();
    ErstelleAntwortButtons();
    AntwortButtonX = 800;
    AntwortButtonSichtbar = 1;
  }
  void TearDown() override { ButtonTyp::Liste.clear(); }

  // The mouse at x, y with no button held.
  static Press At(int x, int y) {
    Press p;
    p.MausX = x;
    p.MausY = y;
    return p;
  }

  static void ActiveOnly(const std::vector<int>& ids) {
    ButtonTyp::AlleAus();
    for (int id : ids) ButtonTyp::FindeId(id)->Aktiv = 1;
  }
  static std::vector<int> AnswerYs() {
    std::vector<int> ys;
    for (const ButtonTyp& b : ButtonTyp::Liste)
      if (b.Id <= 17) ys.push_back(b.Y);
    return ys;
  }
};

TEST_F(Buttons, StartUpCreatesSeventeenAnswerButtonsThenTheControlRow) {
  std::vector<int> ids;
  for (const ButtonTyp& b : ButtonTyp::Liste) ids.push_back(b.Id);
  EXPECT_EQ(
      ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 30, 31, 32, 33, 34}));
  EXPECT_EQ(ButtonTyp::FindeId(1)->Y, 750);
  EXPECT_EQ(ButtonTyp::FindeId(17)->Y, 14);
  std::vector<int> xs;
  for (int id = 30; id <= 34; ++id) {
    xs.push_back(ButtonTyp::FindeId(id)->X);
    EXPECT_EQ(ButtonTyp::FindeId(id)->Y, 20);
  }
  EXPECT_EQ(xs, (std::vector<int>{40, 175, 310, 445, 580}));
  // Without a language the tokens show their own words.
  EXPECT_EQ(ButtonTyp::FindeId(32)->Text, u"Next");
  EXPECT_EQ(ButtonTyp::FindeId(30)->Text, u"");
  EXPECT_EQ(ButtonTyp::FindeId(18), nullptr);
}

TEST_F(Buttons, AnswerColumnIsStackedFromTheBottomToFillTheWindow) {
  struct Case {
    const char* what;
    int height, mode;
    std::vector<int> active;
    int first_y, step;  // of button 1 (or the lowest active one), and between neighbours
  };
  const std::vector<int> seven = {1, 3, 5, 8, 10, 12, 14};
  const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  const Case cases[] = {
      {"adjust mode counts every button, active or not, fitted under the top", 700, 1, {2}, 650, 40},
      {"seven active", 700, 0, seven, 560, 66},
      {"thirteen active fill the height", 700, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 650, 50},
      {"nine active", 700, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 590, 60},
      {"one active: k is held at 7", 700, 0, {6}, 470, 94},
      {"two active", 700, 0, {2, 9}, 470, 94},
      {"all seventeen active in practise: lifted onto the canvas", 700, 0, all, 650, 40},
      {"fourteen active reach the top edge and stay",
       700,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
       650,
       50},
      {"fifteen active", 700, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 650, 46},
      {"adjust mode on a 768-px screen", 668, 1, {}, 618, 38},
      {"seven active in a tall window", 924, 0, seven, 784, 88},
  };
  for (const Case& c : cases) {
    ActiveOnly(c.active);
    ButtonTyp::FensterHoehe = c.height;
    ButtonsAnordnen(c.mode);
    std::vector<int> expected;
    int i = 0;
    for (int id = 1; id <= 17; ++id) {
      const bool counts = c.mode == 1 || std::find(c.active.begin(), c.active.end(), id) != c.active.end();
      expected.push_back(counts ? c.first_y - i++ * c.step : -200);
    }
    EXPECT_EQ(AnswerYs(), expected) << c.what;
    EXPECT_EQ(ButtonTyp::FindeId(32)->Y, 20) << c.what << ": control buttons stay";
  }
}

// Whatever height the window's size rule gives (a low desktop cuts it below 700), every button of
// the column lies whole on the canvas, in order, in practise mode with any number of buttons on and
// in adjust mode.
TEST_F(Buttons, EveryAnswerButtonStaysWholeOnTheCanvas) {
  // The start size on desktops from 500 px up, and a window the student made taller.
  const std::pair<int, int> asked_on_desktop[] = {{700, 500},  {700, 600},  {700, 768},  {700, 1024},
                                                  {300, 1024}, {850, 1024}, {1100, 1600}};
  for (const auto& [asked, desktop] : asked_on_desktop) {
    const int height = WindowShapeFor(990, asked, desktop).h;
    for (int mode : {0, 1}) {
      for (int n = 1; n <= 17; ++n) {
        SCOPED_TRACE(testing::Message() << "height " << height << ", mode " << mode << ", " << n << " on");
        std::vector<int> on;
        for (int id = 1; id <= n; ++id) on.push_back(id);
        ActiveOnly(on);
        ButtonTyp::FensterHoehe = height;
        ButtonsAnordnen(mode);
        int above = height;
        for (int id = 1; id <= (mode == 1 ? 17 : n); ++id) {
          const ButtonTyp& b = *ButtonTyp::FindeId(id);
          EXPECT_GE(b.Y, 0) << id;
          EXPECT_LE(b.Y + b.Hoch, height) << id;
          EXPECT_LT(b.Y, above) << id << " stands above the one before";
          above = b.Y;
        }
      }
    }
  }
}

TEST_F(Buttons, NoActiveButtonParksTheWholeColumn) {
  ButtonTyp::AlleAus();
  ButtonsAnordnen(0);
  EXPECT_EQ(AnswerYs(), std::vector<int>(17, -200));
  EXPECT_EQ(ButtonTyp::FindeId(31)->Aktiv, 1) << "control buttons keep their state";
}

TEST_F(Buttons, HitTestIsStrictlyInsideTheShiftedPicture) {
  ButtonTyp& answer = *ButtonTyp::FindeId(3);
  answer.Y = 100;  // spans x 800..987, y 100..144 on the canvas
  struct Case {
    const char* what;
    int x, y, expected;
  };
  const Case cases[] = {
      {"left edge", 800, 120, 0},
      {"one inside the left edge", 801, 120, 3},
      {"right edge", 987, 120, 0},
      {"one inside the right edge", 986, 120, 3},
      {"top edge", 900, 100, 0},
      {"one inside the top edge", 900, 101, 3},
      {"bottom edge", 900, 144, 0},
      {"one inside the bottom edge", 900, 143, 3},
      {"unshifted place of the picture", 10, 120, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(answer.Check(AntwortButtonX, 0, At(c.x, c.y)), c.expected) << c.what;
  // Control buttons are not shifted: button 32 spans x 310..436, y 20..108.
  EXPECT_EQ(ButtonTyp::CheckAllButtons(0, At(311, 21)), 32);
  EXPECT_EQ(ButtonTyp::CheckAllButtons(0, At(310, 21)), 0);
}

TEST_F(Buttons, InactiveButtonAnswersOnlyInAdjustMode) {
  ButtonTyp& b = *ButtonTyp::FindeId(5);
  b.Y = 800;  // below button 1, the lowest of the others
  b.Aktiv = 0;
  Press mouse = At(850, 820);
  EXPECT_EQ(ButtonTyp::CheckAllButtons(0, mouse), 0);
  EXPECT_EQ(ButtonTyp::CheckAllButtons(1, mouse), 5);
  // The mouse button plays no part in the hit test.
  mouse.MausLinks = 1;
  EXPECT_EQ(b.Check(AntwortButtonX, 1, mouse), 5);
}

TEST_F(Buttons, ListQueriesWalkTheAnswerButtonsInOrder) {
  const std::vector<std::pair<int, Text>> solutions = {
      {1, u"00"}, {3, u"02"}, {4, u"01|02"}, {5, u"03"}, {6, u"03|07"}};
  for (const auto& [id, s] : solutions) ButtonTyp::FindeId(id)->Loesung = s;
  for (int id = 1; id <= 6; ++id) ButtonTyp::FindeId(id)->Text = u"label " + IntToText(id);

  ActiveOnly({1, 6});
  EXPECT_EQ(ButtonTyp::AktiveAlsListe(), u"|1|6|");
  EXPECT_EQ(ButtonTyp::LoesungenAlsListe(), u"00|03|07|");
  ActiveOnly({4, 5});
  EXPECT_EQ(ButtonTyp::LoesungenAlsListe(), u"03|") << "the two-interval button is left out";
  ActiveOnly({});
  EXPECT_EQ(ButtonTyp::AktiveAlsListe(), u"|");
  EXPECT_EQ(ButtonTyp::LoesungenAlsListe(), u"");

  // Inactive buttons still name intervals; the two-interval button 4 never does.
  EXPECT_EQ(ButtonTyp::FindeNameZuIntervall(3), u"label 5");
  EXPECT_EQ(ButtonTyp::FindeNameZuIntervall(1), u"");
  EXPECT_EQ(ButtonTyp::FindeNameZuIntervall(7), u"label 6");
  EXPECT_EQ(ButtonTyp::FindeNameZuIntervall(12), u"");
}

TEST(WindowSize, SpringsBackToTheMinimumAndFitsLowDesktops) {
  struct Case {
    const char* what;
    int w, h, desktop;
    bool to_corner;
    int expect_w, expect_h;
  };
  const Case cases[] = {
      {"too small on a tall desktop", 800, 500, 1024, false, 990, 700},
      {"large enough", 1100, 800, 1024, false, 1100, 800},
      {"within 100 px of the desktop", 1000, 950, 1024, true, 1000, 924},
      {"768 desktop: the start size is cut to 668", 990, 700, 768, true, 990, 668},
      {"768 desktop: 668 asks for 700 again (hence the frame's guard)", 990, 668, 768, false, 990, 700},
      {"exactly 100 px below the desktop", 990, 924, 1024, false, 990, 924},
  };
  for (const Case& c : cases) {
    WindowShape s = WindowShapeFor(c.w, c.h, c.desktop);
    EXPECT_EQ(s.to_corner, c.to_corner) << c.what;
    EXPECT_EQ(s.w, c.expect_w) << c.what;
    EXPECT_EQ(s.h, c.expect_h) << c.what;
  }
}

TEST_F(Buttons, LayoutFollowsTheWindowWidthAndHeight) {
  ActiveOnly({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  LayOutPlayingField(1100, 800, 0);
  EXPECT_EQ(HellBalkenX, 750);
  EXPECT_EQ(AntwortButtonX, 900);
  EXPECT_EQ(ButtonTyp::FindeId(1)->Y, 750);
  EXPECT_EQ(ButtonTyp::FindeId(13)->Y, 750 - 12 * 58);
}

}  // namespace
