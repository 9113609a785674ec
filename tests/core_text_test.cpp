/*
 * Tests the text helpers by calling them on literal inputs and comparing the results. The helpers
 * cover searching, cutting and padding, trimming, case conversion, splitting, reading numbers from
 * text and UTF-8 conversion. Most tests are tables whose rows carry a label that is streamed into
 * the failure message, so a failing row names itself. The tests share no state and may run in any
 * order.
 */
#include <gtest/gtest.h>

#include "core/text.h"

namespace {

// Find counts from 0 and answers -1 when nothing matches. A start of -5 still finds index 1, and
// an empty needle matches at the end (3) but not past it (4). Instr counts from 1 and answers 0.
TEST(Text, FindAndInstr) {
  EXPECT_EQ(Find(u"abc", u"["), -1);
  EXPECT_EQ(Find(u"abcb", u"b", 2), 3);
  EXPECT_EQ(Find(u"abcb", u"b", -5), 1);
  EXPECT_EQ(Find(u"abc", u"", 3), 3);
  EXPECT_EQ(Find(u"abc", u"", 4), -1);
  EXPECT_EQ(Contains(u"abc", u""), 1);
  EXPECT_EQ(Instr(u"abcb", u"b"), 2);
  EXPECT_EQ(Instr(u"abcb", u"b", 3), 4);
  EXPECT_EQ(Instr(u"abcb", u"x"), 0);
}

// The label lets the one shared loop report which cut failed.
struct CutCase {
  const char16_t* what;
  Text got;
  Text want;
};

TEST(Text, CutsAtTheEdges) {
  // Every result is computed while the array is built. Mid is 1-based, and a negative count takes
  // the rest: Mid("Lektion", 3, -4) gives "ktion". Slice takes [from, to) and fills blanks outside
  // the text: (1, 5) covers indices 1 to 4, so "bc" plus two blanks.
  const CutCase cases[] = {
      {u"Mid from 1 for 3", Mid(u"Lektion", 1, 3), u"Lek"},
      {u"Mid from 7", Mid(u"Lektion", 7), u"n"},
      {u"Mid beyond the end", Mid(u"Lektion", 8), u""},
      {u"Mid negative count", Mid(u"Lektion", 3, -4), u"ktion"},
      {u"Mid count past the end", Mid(u"abc", 2, 10), u"bc"},
      {u"Left too many", Left(u"abc", 5), u"abc"},
      {u"Left zero", Left(u"abc", 0), u""},
      {u"Left negative", Left(u"abc", -2), u""},
      {u"Right two", Right(u"abc", 2), u"bc"},
      {u"Right zero", Right(u"abc", 0), u""},
      {u"Right too many", Right(u"abc", 9), u"abc"},
      {u"slice past the end pads", Slice(u"abc", 1, 5), u"bc  "},
      {u"slice before the start pads", Slice(u"abc", -1, 2), u" ab"},
      {u"slice reversed", Slice(u"abc", 2, 1), u""},
      {u"Trim controls", Trim(u"\tx\r\n"), u"x"},
      {u"Trim only blanks", Trim(u" \t\r\n"), u""},
      {u"Upper umlauts", Upper(u"größe čau"), u"GRÖßE ČAU"},
      {u"Lower Czech", Lower(u"ŘÍJEN Ärger"), u"říjen ärger"},
      {u"Lower leaves signs", Lower(u"{{A_1}}"), u"{{a_1}}"},
      {u"IntToText negative", IntToText(-42), u"-42"},
  };
  // The label is converted to UTF-8 for the failure message.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << ToUtf8(c.what);
}

// Every separator starts a new field, even at either end, so n separators give n + 1 fields.
// Matches don't overlap: in "aaa" split on "aa", the match at 0 leaves "" before it and "a" after
// it.
TEST(Text, SplitKeepsEmptyFields) {
  EXPECT_EQ(Split(u"0|2|4|5|7|9|11", u"|").size(), 7u);
  EXPECT_EQ(Split(u"|1|2|", u"|"), (std::vector<Text>{u"", u"1", u"2", u""}));
  EXPECT_EQ(Split(u"|a||b|", u"|"), (std::vector<Text>{u"", u"a", u"", u"b", u""}));
  EXPECT_EQ(Split(u"", u"|"), (std::vector<Text>{u""}));
  EXPECT_EQ(Split(u"aXYXYb", u"XY"), (std::vector<Text>{u"a", u"", u"b"}));
  EXPECT_EQ(Split(u"aaa", u"aa"), (std::vector<Text>{u"", u"a"}));
}

// One reader for every bar list; what an empty field stands for is the caller's choice.
TEST(Text, BarListValuesUnderEitherChoiceOfEmptyFields) {
  // skipped and zero hold the values expected under each EmptyFields choice.
  struct Case {
    const char* what;
    const char16_t* list;
    std::vector<int> skipped, zero;
  };
  const Case cases[] = {
      {"plain", u"04|07", {4, 7}, {4, 7}},
      {"an empty field inside", u"04||07", {4, 7}, {4, 0, 7}},
      {"a bar at the end", u"04|07|", {4, 7}, {4, 7, 0}},
      {"a bar at the start", u"|04|07", {4, 7}, {0, 4, 7}},
      {"bars at both ends", u"|1|2|3|", {1, 2, 3}, {0, 1, 2, 3, 0}},
      {"an empty list", u"", {}, {0}},
      {"a bar alone", u"|", {}, {0, 0}},
      {"blanks around values", u" 04 |\t07", {4, 7}, {4, 7}},
      {"a field of blanks reads 0 either way", u"04| |07", {4, 0, 7}, {4, 0, 7}},
      {"text after a number", u"04x|7 y", {4, 7}, {4, 7}},
      {"signs", u"-3|+5", {-3, 5}, {-3, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BarListValues(c.list, EmptyFields::Skipped), c.skipped) << c.what;
    EXPECT_EQ(BarListValues(c.list, EmptyFields::Zero), c.zero) << c.what;
    // The call without a choice must behave as EmptyFields::Skipped.
    EXPECT_EQ(BarListValues(c.list), c.skipped) << c.what << ": skipped unless the caller says otherwise";
  }
}

// "$" marks hexadecimal and "%" binary, and reading stops at the first digit the base rejects
// ("%102" gives 2). Large values wrap in 32 bits: 4294967297 is 2^32 + 1 and reads as 1.
TEST(Text, TextToInteger) {
  const std::pair<Text, int32_t> cases[] = {
      {u"03", 3},         {u"+5", 5},
      {u"-", 0},          {u"$ff", 255},
      {u"$FF", 255},      {u"$", 0},
      {u"-$10", -16},     {u"%101", 5},
      {u"%102", 2},       {u"12abc", 12},
      {u"0|2|4", 0},      {u" 7", 7},
      {u"\t\r\n-3", -3},  {u"", 0},
      {u"abc", 0},        {u"- 5", 0},
      {u"4294967297", 1}, {u"2147483648", INT32_MIN},
      {u"$100000001", 1}, {u"-2147483648", INT32_MIN},
      {u"+-1", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(TextToInt(text), value) << ToUtf8(text);
}

// Hand-edited values are checked with it: what TextToInt reads as 0 or wraps is no number.
TEST(Text, ReadsAsIntegerOnlyWhatTextToIntReadsWithoutWrapping) {
  // number says whether ReadsAsInteger must accept the text; value is compared only when it does.
  const struct {
    const char* what;
    Text text;
    bool number;
    int32_t value;
  } cases[] = {
      {"decimal", u"12", true, 12},
      {"blanks and a sign", u" -3", true, -3},
      {"hexadecimal", u"$1F", true, 31},
      {"binary", u"%101", true, 5},
      {"trailing text, read as TextToInt does", u"3x", true, 3},
      {"nine digits", u"999999999", true, 999999999},
      {"ten digits may wrap", u"4294967297", false, 0},
      {"a word", u"abc", false, 0},
      {"empty", u"", false, 0},
      {"a sign alone", u"-", false, 0},
      {"a dollar alone", u"$", false, 0},
      {"binary without binary digits", u"%2", false, 0},
  };
  for (const auto& c : cases) {
    int32_t value = 0;
    EXPECT_EQ(ReadsAsInteger(c.text, value), c.number) << c.what;
    // On rejection the stored value is left unchecked.
    if (c.number) EXPECT_EQ(value, c.value) << c.what;
  }
}

// The musical symbol lies outside the basic plane, so the round trip also covers a UTF-16
// surrogate pair.
TEST(Text, Utf8RoundTripAndRepair) {
  Text t = u"Gehörbildung 𝄞 ř";
  EXPECT_EQ(FromUtf8(ToUtf8(t)), t);
  // Broken sequences become one replacement character each and never swallow what follows.
  EXPECT_EQ(FromUtf8("a\xC3"), u"a\uFFFD");
  EXPECT_EQ(FromUtf8("\xE2\x82x"), u"\uFFFD\uFFFDx");
  EXPECT_EQ(FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
  // A lone high surrogate has no UTF-8 form, so it becomes the three bytes of the replacement
  // character.
  EXPECT_EQ(ToUtf8(Text(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
