// The browser's level filter over every level a lesson file can hold. Built with the undefined
// behaviour sanitizer, which ends the test at an overflowing difference (Level=-2147483648 once
// overflowed against the filter's level).
#include <gtest/gtest.h>

#include <climits>

#include "lessons/browser.h"

namespace {

TEST(LevelFilter, ListsTheLevelsBesideItsOwnForEveryValueAFileCanHold) {
  const struct {
    const char* what;
    int level, such_level;
    bool listed;
  } cases[] = {
      {"all lists the lowest value", INT_MIN, 0, true},
      {"all lists the highest value", INT_MAX, 0, true},
      {"beginners: no level counts as 0", 0, 1, true},
      {"beginners take level 2", 2, 1, true},
      {"beginners leave level 3", 3, 1, false},
      {"moderates take 2 to 4", 4, 3, true},
      {"moderates leave 5", 5, 3, false},
      {"experts take 6", 6, 5, true},
      {"experts leave 3", 3, 5, false},
      {"beginners leave the lowest value", INT_MIN, 1, false},
      {"experts leave the lowest value", INT_MIN, 5, false},
      {"experts leave the highest value", INT_MAX, 5, false},
      {"a filter at the highest value takes its neighbour", INT_MAX - 1, INT_MAX, true},
      {"a filter at the lowest value leaves the highest", INT_MAX, INT_MIN, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ListedAtLevel(c.level, c.such_level), c.listed) << c.what;
}

}  // namespace
