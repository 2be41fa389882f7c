#pragma once
// The program's one random generator: a 32-bit linear congruential generator,
// seeded once from the local time of day.

#include <cstdint>

void RandSeed(std::uint32_t seed);

// Seeds from the time of day: hours << 24 | minutes << 16 | seconds << 8 | hundredths.
void Randomize();

// A number from 0 to n - 1.
std::uint16_t Random(std::uint16_t n);
