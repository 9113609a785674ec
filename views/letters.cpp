#include "views/letters.h"

#include <algorithm>

namespace {

int32_t Mod12(int32_t a) {
  return ((a % 12) + 12) % 12;
}

constexpr int32_t kIntervalLetters[12] = {0, 1, 1, 2, 2, 3, -1, 4, 5, 5, 6, 6};

// A key has seven steps, and no step of one is wider than an augmented second.
constexpr int kKeySteps = 7;
constexpr int32_t kWidestStep = 3;

}  // namespace

int32_t IntervalLetters(int32_t s) {
  return kIntervalLetters[Mod12(s)];
}

int32_t DegreeLetters(int32_t t, const std::vector<int32_t>& tones) {
  auto has = [&tones](int32_t s) {
    return std::any_of(tones.begin(), tones.end(), [s](int32_t x) { return Mod12(x) == s; });
  };
  switch (Mod12(t)) {
    case 6:  // the diminished fifth of a diminished or Tristan chord; beside a perfect fifth the raised
             // fourth
      return has(7) ? 3 : 4;
    case 8:  // without a perfect fifth the augmented fifth, beside one the minor sixth
      return has(7) ? 5 : 4;
    case 9:  // over a diminished fifth, with no other seventh: the diminished seventh
      return has(6) && !has(10) && !has(11) ? 6 : 5;
    default:
      return kIntervalLetters[Mod12(t)];
  }
}

bool DividesOctaveEvenly(const std::vector<int32_t>& tones) {
  std::vector<int32_t> classes{0};
  for (int32_t t : tones) classes.push_back(Mod12(t));
  std::sort(classes.begin(), classes.end());
  classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
  if (classes.size() < 3 || 12 % classes.size() != 0) return false;
  const int32_t step = 12 / static_cast<int32_t>(classes.size());
  for (std::size_t k = 0; k < classes.size(); ++k)
    if (classes[k] != static_cast<int32_t>(k) * step) return false;
  return true;
}

std::optional<std::array<int32_t, 12>> KeyLetters(const std::array<int, 12>& row) {
  std::vector<int32_t> steps;
  for (int32_t s = 0; s < 12; ++s)
    if (row[static_cast<std::size_t>(s)] == 1) steps.push_back(s);
  if (steps.size() != kKeySteps || steps[0] != 0) return std::nullopt;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const int32_t next = k + 1 < steps.size() ? steps[k + 1] : 12;
    if (next - steps[k] > kWidestStep) return std::nullopt;
  }
  std::array<int32_t, 12> letters;
  letters.fill(-1);
  for (std::size_t k = 0; k < steps.size(); ++k)
    letters[static_cast<std::size_t>(steps[k])] = static_cast<int32_t>(k);
  return letters;
}
