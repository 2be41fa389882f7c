/*
 * Pins the first four draws after seed 0, and checks that draws after the largest 32-bit seed stay
 * below their bound.
 */
#include "platform/files/Random.h"

#include <gtest/gtest.h>

TEST(Random, SeedZeroGivesTheKnownDraws) {
    RandSeed(0);
    EXPECT_EQ(Random(9999), 0);
    EXPECT_EQ(Random(9999), 313);
    EXPECT_EQ(Random(9999), 8609);
    EXPECT_EQ(Random(9999), 2025);
}

TEST(Random, DrawsStayBelowTheirBound) {
    RandSeed(0xFFFFFFFFu);
    for (int i = 0; i < 10000; ++i) {
        EXPECT_LT(Random(9999), 9999);
        EXPECT_EQ(Random(1), 0);
    }
}
