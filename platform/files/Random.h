#pragma once
// The program's one random generator: a 32-bit linear congruential generator,
// seeded once from the local time of day, and seeded anew from the system's
// random source when two processes turn out to draw alike.

#include <cstdint>

void RandSeed(std::uint32_t seed);

// Seeds from the time of day: hours << 24 | minutes << 16 | seconds << 8 | hundredths.
void Randomize();

// Seeds from the system's random source (getrandom), which no two processes
// share, so that two generators seeded alike from the clock part for good.
// Falls back to the time of day in nanoseconds and the process id when the
// source fails.
void RandomizeUnshared();

// A number from 0 to n - 1.
std::uint16_t Random(std::uint16_t n);
