#include "exercises/random.h"

int Rand(int a, int b) {
  if (b <= a) return a;
  return std::uniform_int_distribution<int>(a, b)(Zufallsgenerator);
}

void SeedRandom(uint32_t seed) {
  Zufallsgenerator.seed(seed);
}
