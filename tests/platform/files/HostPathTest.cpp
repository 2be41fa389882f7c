/*
 * Checks that HostPath turns a stored path into one for the host: backslashes become slashes, and
 * code page 850 bytes above ASCII become UTF-8, while an empty string stays empty.
 */
#include "platform/files/HostPath.h"

#include <gtest/gtest.h>

TEST(HostPath, BackslashesBecomeTheHostSeparatorSoABackslashAloneIsTheRoot) {
    EXPECT_EQ(HostPath("\\"), "/");
    EXPECT_EQ(HostPath("D:\\SMS\\SENDEN\\"), "D:/SMS/SENDEN/");
    EXPECT_EQ(HostPath("/var/spool/sms\\"), "/var/spool/sms/");
    EXPECT_EQ(HostPath("config"), "config");
    EXPECT_EQ(HostPath(""), "");
}

TEST(HostPath, CodePage850CharactersBecomeUtf8) {
    // A byte from 0x80 on grows to two or three bytes here, so the result can be longer than the
    // stored path.
    const struct {
        std::string stored;
        std::string host;
    } cases[] = {
        {"/x/sp\x81l", "/x/sp\xC3\xBCl"},                 // ü, two bytes
        {"\x8E\x99\x9A\xE1", "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F"}, // ÄÖÜß
        {"\xDB", "\xE2\x96\x88"},                          // full block, three bytes
        {"\xFF\\a", "\xC2\xA0/a"},                         // no-break space
        {"\x01\x7F", "\x01\x7F"},                          // ASCII controls stay
    };
    for (const auto &c : cases)
        EXPECT_EQ(HostPath(c.stored), c.host) << c.stored;
}
