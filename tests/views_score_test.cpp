// The score row's credit counter without a window: one point per paint at most, paced by what is
// pending, never below 0, and waiting in adjust mode. With no canvas selected the fields draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/language.h"
#include "sound/clock.h"
#include "views/score_draw.h"

namespace {

class Credits : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMillisecondClockForTest([this] { return now; });
    PunkteZeit = 0;
  }
  void TearDown() override { SetMillisecondClockForTest({}); }

  void Paint(int spiel_mode = 1, int edit_methode = 0) {
    DrawPunkte(spiel_mode, edit_methode, {now + 60000, 0, 0, punkte, addier, 0, 0});
  }

  int32_t now = 50000;
  int punkte = 0;
  int addier = 0;
};

TEST_F(Credits, PendingCreditsMoveOneAtATimeFasterTheMoreArePending) {
  punkte = 20;
  addier = 10;
  std::vector<int> gaps;
  for (int step = 0; step < 10; ++step) {
    Paint();
    gaps.push_back(PunkteZeit - now);
    // A paint until the gap has passed moves nothing.
    now = PunkteZeit;
    Paint();
    EXPECT_EQ(addier, 9 - step);
    now += 1;
  }
  // 150 / sqrt(pending before the step), truncated: 10, 9, ... 1 pending.
  std::vector<int> expected;
  for (int pending = 10; pending >= 1; --pending)
    expected.push_back(static_cast<int>(150.0 / std::sqrt(pending)));
  EXPECT_EQ(gaps, expected);
  EXPECT_EQ(punkte, 30);
  EXPECT_EQ(addier, 0);
}

TEST_F(Credits, NothingPendingMakesTheNextStepDueAtOnce) {
  punkte = 3;
  Paint();
  EXPECT_TRUE(ClockPassed(PunkteZeit, now))
      << "a credit won in this very millisecond moves on the next paint";
  addier = 1;
  Paint();
  EXPECT_EQ(punkte, 4);
  EXPECT_EQ(addier, 0);
}

TEST_F(Credits, LostCreditsStopAtZero) {
  addier = -5;
  for (int i = 0; i < 5; ++i) {
    Paint();
    EXPECT_EQ(punkte, 0);
    now = PunkteZeit + 1;
  }
  EXPECT_EQ(addier, 0);
  punkte = -3;  // from elsewhere: the row shows it as 0
  Paint();
  EXPECT_EQ(punkte, 0);
}

TEST_F(Credits, NoThemeOrAdjustModeCountsNothing) {
  addier = 4;
  Paint(0, 0);
  EXPECT_EQ(addier, 4);
  Paint(1, 1);
  EXPECT_EQ(addier, 4);
  EXPECT_EQ(punkte, 0);
  punkte = -2;
  Paint(1, 1);
  EXPECT_EQ(punkte, 0) << "the rating row keeps the credits at 0 too";
}

// The step timer starts at 0 on a clock that runs negative from 24.9 days of uptime on: pending
// credits still count in from the first paint.
TEST_F(Credits, PendingCreditsCountInWhateverTheClockReads) {
  struct Case {
    const char* what;
    int32_t clock;
  };
  const Case cases[] = {
      {"a minute after boot", 60000},
      {"in the clock's upper half", 2000000000},
      {"just past the wrap, 24.9 days", INT32_MIN + 1000},
      {"37 days", -1000000000},
      {"shortly before 49.7 days", -400000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    now = c.clock;
    PunkteZeit = 0;
    punkte = 0;
    addier = 3;
    Paint();
    EXPECT_EQ(punkte, 1);
    EXPECT_EQ(addier, 2);
  }
}

// A student's language file that makes its labels expensive or wrong: the row localises each label
// once per language change, not on every paint, and the file's fault is said once.
TEST_F(Credits, HostileLanguageFilesCostOneLocalisationPerLabelAndOneWarning) {
  std::string doubling = "Time={{T1}}{{T1}}\r\n";
  for (int i = 1; i < 30; ++i)
    doubling +=
        "T" + std::to_string(i) + "={{T" + std::to_string(i + 1) + "}}{{T" + std::to_string(i + 1) + "}}\r\n";
  doubling += "T30=tick\r\n";
  struct Case {
    const char* what;
    std::string tokens;
    const char* warning;
  };
  const Case cases[] = {
      {"cyclic", "Time={{Time}}\r\nRight=R\r\n", "cyclic localization string"},
      {"doubling 30 levels deep", doubling, "{{Time}}"},
  };
  const auto lines = [](const std::string& text) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  };
  SetLocalizationMode(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto table = ParseLanguage(u"[LanguageDefinition]\r\nLanguageId=Hostile\r\n" + FromUtf8(c.tokens));
    ASSERT_TRUE(table);
    ::testing::internal::CaptureStderr();
    for (int change = 0; change < 2; ++change) {
      SetActiveLanguage(table);
      const long before = LocalizationCount();
      for (int frame = 0; frame < 100; ++frame) Paint();
      EXPECT_EQ(LocalizationCount() - before, 4) << "the four labels, once each, after change " << change;
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines(said), 1) << said;
    EXPECT_NE(said.find(c.warning), std::string::npos) << said;
  }
  SetActiveLanguage(nullptr);
  SetLocalizationMode(false);
}

}  // namespace
