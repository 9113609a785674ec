/*
 * Draws inclusive random integers from the shared generator or a given one, and reseeds the shared
 * one.
 */
#include "exercises/random.h"

int Rand(int a, int b) {
  return Rand(Zufallsgenerator, a, b);
}

int Rand(std::mt19937& generator, int a, int b) {
  // A range of one value or less returns a without advancing the generator.
  if (b <= a) return a;
  return std::uniform_int_distribution<int>(a, b)(generator);
}

void SeedRandom(uint32_t seed) {
  Zufallsgenerator.seed(seed);
}
