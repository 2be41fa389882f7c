/*
 * Draws numbers from one process-wide state, which both seeding functions set through RandSeed and
 * each draw advances.
 */
#include "platform/files/Random.h"

#include <ctime>
#include <sys/random.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
std::uint32_t state = 0;
}

void RandSeed(std::uint32_t seed) { state = seed; }

void Randomize() {
    timeval now{};
    ::gettimeofday(&now, nullptr);
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    // Microseconds below 1,000,000 give 0 to 99, which fits the seed's low byte.
    const auto hundredths = static_cast<std::uint32_t>(now.tv_usec / 10000);
    RandSeed(static_cast<std::uint32_t>(local.tm_hour) << 24 |
             static_cast<std::uint32_t>(local.tm_min) << 16 |
             static_cast<std::uint32_t>(local.tm_sec) << 8 | hundredths);
}

void RandomizeUnshared() {
    std::uint32_t seed = 0;
    if (::getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        // The shift binds tighter than the xor, so the process id changes only the upper 16 bits.
        seed = static_cast<std::uint32_t>(now.tv_nsec) ^ static_cast<std::uint32_t>(::getpid()) << 16;
    }
    RandSeed(seed);
}

std::uint16_t Random(std::uint16_t n) {
    state = state * 134775813u + 1u;
    // Scales by the high bits: state 0x80000000 with n = 6 gives 3. An n of 0 gives 0.
    return static_cast<std::uint16_t>((std::uint64_t{state} * n) >> 32);
}
