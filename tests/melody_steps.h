#pragma once
// The steps the loaded melody lesson asks: many melodies chosen from its rules with a seeded
// generator, each step counted by its size in semitones (up and down alike).
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>

#include "exercises/questions.h"
#include "exercises/questions_choice.h"

inline std::map<int, int> MelodyStepsAsked(int melodies, uint32_t seed) {
  std::mt19937 random(seed);
  const QuestionRules rules = CurrentRules();
  LastQuestion last;
  std::map<int, int> steps;
  for (int m = 0; m < melodies; ++m) {
    const std::optional<Question> q = WaehleMelodie(rules, last, random);
    if (!q) continue;
    last = q->remembered;
    for (std::size_t i = 1; i < q->melodie.size(); ++i) ++steps[std::abs(q->melodie[i] - q->melodie[i - 1])];
  }
  return steps;
}
