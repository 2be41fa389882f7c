#include "platform/files/HostPath.h"

#include <gtest/gtest.h>

TEST(HostPath, BackslashesBecomeTheHostSeparatorSoABackslashAloneIsTheRoot) {
    EXPECT_EQ(HostPath("\\"), "/");
    EXPECT_EQ(HostPath("D:\\SMS\\SENDEN\\"), "D:/SMS/SENDEN/");
    EXPECT_EQ(HostPath("/var/spool/sms\\"), "/var/spool/sms/");
    EXPECT_EQ(HostPath("config"), "config");
    EXPECT_EQ(HostPath(""), "");
}
