// The job format on bytes: what the writer composes reads back as its values;
// every departure from that layout is refused with a reason.

#include "job/JobFormat.h"

#include <gtest/gtest.h>

// Feeds literal job bytes to ParseJob and compares the fields, the parsed send time and the reason
// text it returns; an empty problem means the job was accepted. JobBytes and SendTimeText run the
// other way, and their output is checked against fixed text as well as parsed again, so an error
// shared by writer and parser still shows. The last test takes the number rules on their own,
// through IsPhoneNumber and DialledNumber. The tests share no state and need neither spool nor
// gateway.
TEST(JobFormat, ReadsTheFourAndFiveLineJobsAsTheDesktopWritesThem) {
    const ParsedJob four =
        ParseJob("NACHRICHT  = Gr\x81\xe1 Gott = ja\r\nABSENDER   = 0815 4711\r\nEMPFAENGER = +49171\r\n"
                 "AB_UHRZEIT = 18:05\r\n");
    ASSERT_EQ(four.problem, "");
    EXPECT_EQ(four.job.message, "Gr\x81\xe1 Gott = ja");
    EXPECT_EQ(four.job.sender, "0815 4711");
    EXPECT_EQ(four.job.recipient, "+49171");
    EXPECT_TRUE(four.job.logFile.empty());
    ASSERT_TRUE(four.sendFrom.has_value());
    EXPECT_EQ(four.sendFrom->hour, 18);
    EXPECT_EQ(four.sendFrom->minute, 5);

    // The key ends with the one blank behind the equals sign, so of the two blanks here the second
    // belongs to the value. LOG-DATEI is the optional line: when present it stands fourth and
    // moves AB_UHRZEIT to fifth. An empty sender is accepted, and an empty time leaves sendFrom
    // unset.
    const ParsedJob five = ParseJob("NACHRICHT  =  x \r\nABSENDER   = \r\nEMPFAENGER = 0171\r\n"
                                    "LOG-DATEI = SMS.LOG\r\nAB_UHRZEIT = \r\n");
    ASSERT_EQ(five.problem, "");
    EXPECT_EQ(five.job.message, " x ") << "values are taken byte for byte, blanks included";
    EXPECT_TRUE(five.job.sender.empty());
    EXPECT_EQ(five.job.logFile, "SMS.LOG");
    EXPECT_FALSE(five.sendFrom.has_value());
}

TEST(JobFormat, WhatIsComposedReadsBackAsTheSameValues) {
    // The expected bytes are written out by hand, except for the run of 242 x, which also pins
    // what RoomBehind(MessageKey) must return. The literal is split before "e = ja" because a hex
    // escape takes every hex digit that follows, so \xe1e would be read as one escape.
    const struct {
        const char *name;
        Job job;
        std::string bytes;
    } cases[] = {
        {"four lines, at once",
         {"Hallo -- Gruss", "0815 4711", "0171", "", ""},
         "NACHRICHT  = Hallo -- Gruss\r\nABSENDER   = 0815 4711\r\nEMPFAENGER = 0171\r\nAB_UHRZEIT = \r\n"},
        {"five lines with a send time",
         {"Gr\x81\xe1" "e = ja", "", "+49171", "SMS.LOG", "07:30"},
         "NACHRICHT  = Gr\x81\xe1" "e = ja\r\nABSENDER   = \r\nEMPFAENGER = +49171\r\nLOG-DATEI = SMS.LOG\r\n"
         "AB_UHRZEIT = 07:30\r\n"},
        {"the longest message a line holds",
         {ShortString(std::string(RoomBehind(MessageKey), 'x')), "1", "2", "", "23:59"},
         "NACHRICHT  = " + std::string(242, 'x') + "\r\nABSENDER   = 1\r\nEMPFAENGER = 2\r\nAB_UHRZEIT = 23:59\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(JobBytes(c.job), c.bytes);
        const ParsedJob parsed = ParseJob(JobBytes(c.job));
        ASSERT_EQ(parsed.problem, "");
        EXPECT_EQ(parsed.job.message, c.job.message);
        EXPECT_EQ(parsed.job.sender, c.job.sender);
        EXPECT_EQ(parsed.job.recipient, c.job.recipient);
        EXPECT_EQ(parsed.job.logFile, c.job.logFile);
        EXPECT_EQ(parsed.job.sendTime, c.job.sendTime);
        // sendTime keeps the text, while sendFrom holds the parsed hour and minute and exists only
        // when there was a text: unset for the first case, set for 07:30 and 23:59.
        EXPECT_EQ(parsed.sendFrom.has_value(), !c.job.sendTime.empty());
    }
}

TEST(JobFormat, EverySendTimeIsWrittenAsItIsRead) {
    for (int hour = 0; hour < 24; ++hour)
        for (int minute = 0; minute < 60; ++minute) {
            const ShortString text = SendTimeText(ClockTime{hour, minute});
            // The other values are valid, so a refusal here can only come from the time.
            const ParsedJob parsed = ParseJob(JobBytes(Job{"a", "1", "2", "", text}));
            ASSERT_TRUE(parsed.sendFrom.has_value()) << text.bytes() << ": " << parsed.problem;
            EXPECT_EQ(parsed.sendFrom->hour, hour);
            EXPECT_EQ(parsed.sendFrom->minute, minute);
        }
    // Pins the leading zeros of both parts: hour 7 and minute 5 give 07:05, as the parser refuses
    // a form like 9:30.
    EXPECT_EQ(SendTimeText(ClockTime{7, 5}), ShortString("07:05"));
}

TEST(JobFormat, TheLongestLinesTheDesktopWritesAreRead) {
    // The key "NACHRICHT  = " takes 13 bytes, so 242 more make a line of 255 without its CR LF.
    // One further x makes 256 and must be refused.
    const std::string text(242, 'x');
    const ParsedJob job = ParseJob("NACHRICHT  = " + text + "\r\nABSENDER   = 1\r\nEMPFAENGER = 2\r\nAB_UHRZEIT = \r\n");
    ASSERT_EQ(job.problem, "");
    EXPECT_EQ(job.job.message.bytes(), text);
    EXPECT_NE(ParseJob("NACHRICHT  = " + text + "x\r\nABSENDER   = 1\r\nEMPFAENGER = 2\r\nAB_UHRZEIT = \r\n").problem,
              "");
}

TEST(JobFormat, EveryDepartureFromTheLayoutIsRefusedWithAReason) {
    // Valid second and third lines, so that a case built on them departs from the layout in one
    // place only.
    const std::string body = "ABSENDER   = 1\r\nEMPFAENGER = 2\r\n";
    // reason is only a part of the expected problem text. laidOut tells two kinds of refusal
    // apart: false when line ends, line count, keys or total size are wrong, true when every line
    // stands in its place and only a value is refused, such as 24:00 as the time.
    const struct {
        std::string bytes;
        const char *reason;
        bool laidOut;
    } cases[] = {
        {"NACHRICHT  = a\r\n" + body + "AB_UHRZEIT = 23:59", "letzte Zeile ohne CR LF", false},
        {"NACHRICHT  = a\r\n" + body + "AB_UHRZEIT = \n", "nicht CR LF", false},
        {"NACHRICHT  = a\r" + body + "AB_UHRZEIT = \r\n", "nicht CR LF", false},
        {"NACHRICHT  = a\r\n" + body, "weniger als vier", false},
        {"NACHRICHT  = a\r\n" + body + "LOG-DATEI = x\r\nAB_UHRZEIT = \r\nX\r\n", "mehr als fünf", false},
        {"NACHRICHT = a\r\n" + body + "AB_UHRZEIT = \r\n", "Zeile 1", false},
        {"NACHRICHT  = a\r\nABSENDER  = 1\r\nEMPFAENGER = 2\r\nAB_UHRZEIT = \r\n", "Zeile 2", false},
        {"NACHRICHT  = a\r\n" + body + "AB_UHRZEIT= \r\n", "Zeile 4", false},
        {"NACHRICHT  = a\r\n" + body + "LOG-DATEI  = x\r\nAB_UHRZEIT = \r\n", "Zeile 4", false},
        {"NACHRICHT  = a\r\n" + body + "LOG-DATEI = x\r\nAB_UHRZEI = \r\n", "Zeile 5", false},
        {"nachricht  = a\r\n" + body + "AB_UHRZEIT = \r\n", "Zeile 1", false},
        {"NACHRICHT  = \r\n" + body + "AB_UHRZEIT = \r\n", "kein Text", true},
        {"NACHRICHT  = a\r\nABSENDER   = 1\r\nEMPFAENGER = \r\nAB_UHRZEIT = \r\n", "kein Empfänger", true},
        {"NACHRICHT  = a\r\nABSENDER   = 1\r\nEMPFAENGER = 0171 2\r\nAB_UHRZEIT = \r\n", "keine Rufnummer", true},
        {"NACHRICHT  = a\r\nABSENDER   = 1\r\nEMPFAENGER = ++49\r\nAB_UHRZEIT = \r\n", "nicht am Anfang", true},
        {"NACHRICHT  = a\r\nABSENDER   = 1\r\nEMPFAENGER = " + std::string(21, '1') + "\r\nAB_UHRZEIT = \r\n",
         "mehr als 20 Ziffern", true},
        {"NACHRICHT  = a\r\nABSENDER   = 1\r\nEMPFAENGER = -.-\r\nAB_UHRZEIT = \r\n", "keine Ziffern", true},
        {"NACHRICHT  = a\r\n" + body + "AB_UHRZEIT = 24:00\r\n", "AB_UHRZEIT", true},
        {"NACHRICHT  = a\r\n" + body + "AB_UHRZEIT = 23:60\r\n", "AB_UHRZEIT", true},
        {"NACHRICHT  = a\r\n" + body + "AB_UHRZEIT = 9:30\r\n", "AB_UHRZEIT", true},
        {"NACHRICHT  = a\r\n" + body + "AB_UHRZEIT = 09:30 \r\n", "AB_UHRZEIT", true},
        {"NACHRICHT  = a\r\n" + body + "AB_UHRZEIT = 0930\r\n", "AB_UHRZEIT", true},
        {"NACHRICHT  = a\r\n" + body + "AB_UHRZEIT = +9:30\r\n", "AB_UHRZEIT", true},
        {std::string(MaxJobBytes + 1, 'A'), "größer", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        const ParsedJob parsed = ParseJob(c.bytes);
        // An accepted job fails here too, since its empty problem contains none of the reasons.
        EXPECT_NE(parsed.problem.find(c.reason), std::string::npos) << parsed.problem;
        EXPECT_EQ(parsed.laidOut, c.laidOut);
    }
}

TEST(JobFormat, NumbersAsTheyAreTypedAreDialledAsTheirDigits) {
    // Hyphens and dots are dropped wherever they stand, even in front, and a leading plus is kept.
    // The last number has 21 characters but 20 digits, which is still allowed.
    const struct {
        const char *typed;
        const char *dialled;
    } good[] = {{"0171", "0171"},
                {"+491711234567", "+491711234567"},
                {"0171-5551234", "01715551234"},
                {"0171.555.1234", "01715551234"},
                {"+49-171.555", "+49171555"},
                {"-0171", "0171"},
                {"1", "1"},
                {"1234567890-1234567890", "12345678901234567890"}};
    for (const auto &c : good) {
        EXPECT_TRUE(IsPhoneNumber(c.typed)) << c.typed << ": " << PhoneNumberProblem(c.typed);
        EXPECT_EQ(DialledNumber(c.typed), c.dialled);
    }
    // A plus counts only as the very first character and only once; a blank, slash or letter is
    // refused, and so is a number without digits. The last two have 21 digits each, one of them
    // with hyphens between, as the limit counts digits and not characters.
    for (const char *bad : {"", "+", "-c", "--", "0171/2", " 0171", "0171+2", "++49", "+-+1", "123456789012345678901",
                            "1-2-3-4-5-6-7-8-9-0-1-2-3-4-5-6-7-8-9-0-1"})
        EXPECT_FALSE(IsPhoneNumber(bad)) << bad;
}
