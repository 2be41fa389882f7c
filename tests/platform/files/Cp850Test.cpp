/*
 * Checks the two directions of the code page 850 conversion against each other and against known
 * characters: a full round trip over all 256 byte values, twelve pinned pairs tested both ways,
 * and characters that must get no byte.
 */
#include "platform/files/Cp850.h"

#include <gtest/gtest.h>

#include <set>

TEST(Cp850, EveryByteSurvivesTheRoundTripThroughUnicode) {
    std::set<char16_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t character = Cp850ToUnicode(static_cast<unsigned char>(byte));
        seen.insert(character);
        const auto back = Cp850FromUnicode(character);
        ASSERT_TRUE(back.has_value()) << byte;
        EXPECT_EQ(*back, byte);
    }
    // The set drops duplicates, so 256 entries mean that no two bytes share a character.
    EXPECT_EQ(seen.size(), 256u);
}

TEST(Cp850, GermanLettersAndSignsSitWhereCodePage850HasThem) {
    const struct {
        char16_t character;
        int byte;
    } cases[] = {{u'Ä', 0x8E}, {u'Ö', 0x99}, {u'Ü', 0x9A}, {u'ä', 0x84}, {u'ö', 0x94},
                 {u'ü', 0x81}, {u'ß', 0xE1}, {u'§', 0xF5}, {u'é', 0x82}, {u'\u00A0', 0xFF},
                 {u'\u2591', 0xB0}, {u'A', 0x41}};
    for (const auto &c : cases) {
        EXPECT_EQ(Cp850ToUnicode(static_cast<unsigned char>(c.byte)), c.character) << c.byte;
        EXPECT_EQ(Cp850FromUnicode(c.character), c.byte) << c.byte;
    }
}

TEST(Cp850, CharactersOutsideTheCodePageHaveNoByte) {
    // 0xD83D is half of a surrogate pair and no character by itself.
    for (const char16_t character : {u'€', u'\u0100', u'\u4E2D', char16_t(0xD83D)})
        EXPECT_FALSE(Cp850FromUnicode(character).has_value()) << int(character);
}
