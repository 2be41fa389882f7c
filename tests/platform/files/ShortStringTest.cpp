/*
 * Checks that a ShortString never holds more than 255 bytes: building and joining drop what is
 * past the limit without an error, and Before cuts at the first stop byte.
 */
#include "platform/files/ShortString.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShortString, BuildingFromLongerTextKeepsTheFirst255Bytes) {
    const std::string text = std::string(255, 'a') + "XYZ";
    const ShortString value(text);
    EXPECT_EQ(value.size(), 255u);
    EXPECT_EQ(value.bytes(), std::string(255, 'a'));
}

TEST(ShortString, JoiningKeepsTheFirst255Bytes) {
    ShortString head(std::string(250, 'h'));
    const ShortString joined = head + ShortString(std::string(10, 't'));
    EXPECT_EQ(joined.bytes(), std::string(250, 'h') + std::string(5, 't'));
    // Five places are left after 250, so of ten digits only 01234 go in.
    head += "0123456789";
    EXPECT_EQ(head, joined.bytes().substr(0, 250) + "01234");
    ShortString full(std::string(255, 'f'));
    full += "more";
    EXPECT_EQ(full.bytes(), std::string(255, 'f'));
}

TEST(ShortString, KeepsEveryByteValue) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // The zero is byte 256, so the cut drops it and the values 1 to 255 remain.
    all.push_back('\0');
    const ShortString value(all);
    EXPECT_EQ(value.bytes(), all.substr(0, 255));
}

TEST(ShortString, BeforeGivesTheTextUpToTheFirstStopOrAll) {
    EXPECT_EQ(ShortString("0171 Anna Berg").Before(' '), ShortString("0171"));
    EXPECT_EQ(ShortString("0171").Before(' '), ShortString("0171"));
    EXPECT_EQ(ShortString(" Anna").Before(' '), ShortString(""));
}
