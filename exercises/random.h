#pragma once
// The random draws of the exercises: question choice and the key note of a loaded lesson. One
// generator for the whole program, seeded at start-up from the millisecond clock; a test seeds it
// itself, so the same seed repeats the same questions.
#include <cstdint>
#include <random>

inline std::mt19937 Zufallsgenerator;

// An integer from a to b, both included; a when b < a. The first draws from the program's generator,
// the second from the one handed in, in the same way: the same seed gives the same numbers.
int Rand(int a, int b);
int Rand(std::mt19937& generator, int a, int b);
void SeedRandom(uint32_t seed);
