// The word wrap of the paper and the wizard's text box, their line queries and the cross-fade state,
// without a window: with no canvas selected the draw calls do nothing, while the state moves as on
// screen. The wrap is measured at 10 px per character, so widths are easy to read.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/event.h"
#include "sound/clock.h"
#include "views/paper_draw.h"

namespace {

int TenPerCharacter(const Text& s) {
  return 10 * static_cast<int>(s.size());
}

TEST(WordWrap, BreaksBarsAndBlanksAsThePaperShowsThem) {
  struct Case {
    const char* what;
    Text text;
    int width;
    std::vector<Text> lines;
  };
  const Case cases[] = {
      {"fits on one line", u"one two", 100, {u"one two"}},
      {"an empty text is one empty line", u"", 100, {u""}},
      {"breaks before the word that overflows", u"aaa bbb ccc ddd", 75, {u"aaa bbb", u"ccc ddd"}},
      {"a line exactly as wide as the width fits", u"aaa bbb ccc", 70, {u"aaa bbb", u"ccc"}},
      {"a bar breaks although both words fit", u"one|two", 300, {u"one", u"two"}},
      {"two bars make an empty line", u"one||two", 300, {u"one", u"", u"two"}},
      {"a bar at the very end adds no line", u"one two|", 300, {u"one two"}},
      {"blanks after a bar and after a break are dropped",
       u"one|   two three four",
       90,
       {u"one", u"two three", u"four"}},
      {"blanks at the start of the text stay", u"  one", 300, {u"  one"}},
      {"a bar inside the fitting part wins over the blank", u"aa|b ccc ddd", 80, {u"aa", u"b ccc", u"ddd"}},
      // A word wider than the width must still end the wrap: it takes a line of its own.
      {"a too-long first word", u"abcdefghijkl mn", 50, {u"abcdefghijkl", u"mn"}},
      {"a too-long word in the middle", u"ab abcdefghijkl mn", 50, {u"ab", u"abcdefghijkl", u"mn"}},
      {"a too-long text without a blank", u"abcdefghijkl", 50, {u"abcdefghijkl"}},
      {"a too-long word before a bar", u"abcdefghijkl|mn op", 50, {u"abcdefghijkl", u"mn op"}},
      {"a width of zero", u"a b", 0, {u"a", u"b"}},
      // The bar breaks the line, but the word after it is measured with the one before.
      {"a word joined to the next by a bar", u"aaa bbb|ccc", 75, {u"aaa", u"bbb", u"ccc"}},
      {"a bar beyond the last blank that fits", u"aaa bbb ccc|d", 75, {u"aaa bbb", u"ccc", u"d"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapLines(c.text, c.width, TenPerCharacter), c.lines) << c.what;
}

// The paper is wrapped on every paint, and a user's language file can hold a long text: the work per
// wrap grows with the text, not with its square, also without a blank to break at, where every bar
// ends a line (65 536 characters of "x|x|..." took 2 s per paint when the rest after each bar was
// measured again).
TEST(WordWrap, ALongTextIsMeasuredAboutOncePerCharacter) {
  struct Case {
    const char* what;
    const char16_t* piece;
    int pieces;
    std::size_t lines;
    Text first;
  };
  const Case cases[] = {
      {"words", u"abc ", 2000, 1000, u"abc abc"},
      {"bars without blanks", u"x|", 32768, 32768, u"x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Text text;
    for (int i = 0; i < c.pieces; ++i) text += c.piece;
    long measured = 0;
    auto counting = [&](const Text& s) {
      measured += static_cast<long>(s.size());
      return TenPerCharacter(s);
    };
    const std::vector<Text> lines = WrapLines(text, 100, counting);
    EXPECT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines.front(), c.first);
    EXPECT_LE(measured, 2 * static_cast<long>(text.size()));
  }
}

TEST(TextBox, LineQueriesMatchTheDrawnLines) {
  TextTyp box = TextTyp::CreateOne(20, 20, 500, nullptr);
  EXPECT_EQ(box.FontHeight, 1);
  box.FontHeight = 20;
  struct Case {
    const char* what;
    int maus_y, line;
  };
  const Case cases[] = {
      {"5 px above the box still counts as the first line", 15, 0},
      {"45 px below the top", 65, 2},
      {"a line and a half above: callers must range-check", -10, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(box.IsLine(c.maus_y), c.line) << c.what;
  EXPECT_EQ(box.GiveY(2), 70);
}

// The clock held where the test puts it.
class FadeClock : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMillisecondClockForTest([this] { return now; });
  }
  void TearDown() override { SetMillisecondClockForTest({}); }
  int32_t now = 100000;
};

TEST_F(FadeClock, BoxFadesToANewTextAndClearsAtOnceWhenEmptied) {
  TextTyp box = TextTyp::CreateOne(20, 20, 500, nullptr);
  box.PText = u"first";
  box.Draw();
  EXPECT_EQ(box.AktText, u"first");
  EXPECT_EQ(box.AltText, u"");
  EXPECT_EQ(box.Timer, now + 500);

  now += 600;
  box.PText = u"";
  box.Draw();
  EXPECT_EQ(box.AktText, u"");
  EXPECT_EQ(box.AltText, u"");
}

TEST_F(FadeClock, TwoChangesWithinAFadeMakeTwoFadesOneAfterTheOther) {
  TextTyp box = TextTyp::CreateOne(20, 20, 500, nullptr);
  box.PText = u"one";
  box.Draw();
  const int32_t first_end = box.Timer;
  now += 200;
  box.PText = u"two";
  box.Draw();
  EXPECT_EQ(box.AktText, u"one") << "the running fade is not interrupted";
  EXPECT_EQ(box.Timer, first_end);
  now = first_end;
  box.Draw();
  EXPECT_EQ(box.AktText, u"one") << "at the very millisecond of the end no change is taken";
  now = first_end + 1;
  box.Draw();
  EXPECT_EQ(box.AltText, u"one");
  EXPECT_EQ(box.AktText, u"two");
  EXPECT_EQ(box.Timer, first_end + 1 + 500);
}

TEST_F(FadeClock, EmptiedPaperFadesItsOldTextOut) {
  PapierText = u"verdict";
  PapierTimer = 0;
  AltText = AktText = u"";
  TextPaperGame();
  now += 501;
  PapierText = u"";
  TextPaperGame();
  EXPECT_EQ(AltText, u"verdict");
  EXPECT_EQ(AktText, u"");
  EXPECT_EQ(PapierTimer, now + 500);
  EXPECT_EQ(PapierX, 50);
  EXPECT_EQ(PapierY, 280);
}

// The fades' timers start at 0 on a clock that runs negative from 24.9 days of uptime on; a fade
// that ended long ago is just as much over. Both boxes fade to a changed text, whatever the clock
// reads.
TEST_F(FadeClock, FadesStartWhateverTheClockReads) {
  struct Case {
    const char* what;
    int32_t clock;
    int32_t timer;  // the last fade's end
  };
  const Case cases[] = {
      {"a minute after boot", 60000, 0},
      {"in the clock's upper half", 2000000000, 0},
      {"just past the wrap, 24.9 days", INT32_MIN + 1000, 0},
      {"37 days", -1000000000, 0},
      {"shortly before 49.7 days", -400000, 0},
      // 2^32 - 30 days in ms: read across the wrap it lies 19.7 days ahead.
      {"the last fade ended 30 days ago", 60000, ClockAdd(60000, 1702967296)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    now = c.clock;
    PapierTimer = c.timer;
    AltText = AktText = u"old";
    PapierText = u"new";
    TextPaperGame();
    EXPECT_EQ(AktText, u"new");
    EXPECT_EQ(PapierTimer, ClockAdd(now, 500));

    TextTyp box = TextTyp::CreateOne(20, 20, 500, nullptr);
    box.Timer = c.timer;
    box.AktText = u"old";
    box.PText = u"new";
    box.Draw();
    EXPECT_EQ(box.AktText, u"new");
    EXPECT_EQ(box.Timer, ClockAdd(now, 500));
  }
}

}  // namespace
