// The status record and the heartbeat: what the gateway writes, the desktop
// reads back unchanged; a value cannot forge a line; what is no record is
// not taken for one.

#include "job/JobStatus.h"

#include <gtest/gtest.h>

// Sends a status record and a heartbeat through writer and parser and compares what comes back,
// which holds the two halves of each format together. Hand-written texts are used where the parser
// has to refuse. IsFinal is tested apart from the text, by state and by whether a delivery report
// is awaited.
TEST(JobStatus, ARecordReadsBackAsItWasWritten) {
    JobStatus status;
    status.job = "12345678.SMS";
    status.state = JobState::Failed;
    status.when = 1799999999;
    status.number = "+491712345678";
    status.reason = "Error sending SMS: Ung\x81ltige Nummer";
    status.smsdId = "OUTC20270104_131701_00_01712345678_sms0.smsbackup";
    status.uid = 61001;
    status.logFile = "SMS.LOG";
    const std::string bytes = JobStatusBytes(status);
    // The first line takes 27 bytes and the second 29, CR LF included, hence 56. Job and state
    // have to come first, in this order and with this padding.
    EXPECT_EQ(bytes.substr(0, 56), "AUFTRAG    = 12345678.SMS\r\nZUSTAND    = fehlgeschlagen\r\n");
    const auto read = ParseJobStatus(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->job, status.job);
    EXPECT_EQ(read->state, status.state);
    EXPECT_EQ(read->when, status.when);
    EXPECT_EQ(read->number, status.number);
    EXPECT_EQ(read->reason, status.reason);
    EXPECT_FALSE(read->reportAwaited);
    EXPECT_EQ(read->smsdId, status.smsdId);
    EXPECT_EQ(read->uid, status.uid);
    EXPECT_EQ(read->logFile, status.logFile);
}

TEST(JobStatus, AReasonWithLineBreaksCannotForgeAnotherLine) {
    JobStatus status;
    status.job = "1234.SMS";
    status.state = JobState::Failed;
    status.when = 1;
    // CR and LF each turn into one space: the pair after "kaputt" leaves two, the lone LF before
    // "UID" leaves one.
    status.reason = "kaputt\r\nZUSTAND    = zugestellt\nUID = 0";
    const auto read = ParseJobStatus(JobStatusBytes(status));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->state, JobState::Failed);
    // An unset uid reads back as -1; a forged line would have given 0.
    EXPECT_EQ(read->uid, -1);
    EXPECT_EQ(read->reason, "kaputt  ZUSTAND    = zugestellt UID = 0");
}

TEST(JobStatus, WhatIsNoRecordIsNotTakenForOne) {
    // Refused in turn: empty text, a missing state, an unknown state word, a time that is no
    // number, and lines with other keys.
    for (const char *bytes : {"", "AUFTRAG    = 1234.SMS\r\n", "AUFTRAG    = 1234.SMS\r\nZUSTAND    = verschickt\r\nZEIT = 1\r\n",
                              "AUFTRAG    = 1234.SMS\r\nZUSTAND    = gesendet\r\nZEIT       = gestern\r\n",
                              "NACHRICHT  = Hallo\r\nABSENDER   = 0815\r\n"})
        EXPECT_FALSE(ParseJobStatus(bytes)) << bytes;
}

TEST(JobStatus, OnlyAFailureOrTheLastWordOnDeliveryEndsAFate) {
    EXPECT_FALSE(IsFinal(JobState::HandedOver, false));
    EXPECT_TRUE(IsFinal(JobState::Sent, false));
    EXPECT_FALSE(IsFinal(JobState::Sent, true)) << "a delivery report is still to come";
    // With a report awaited Sent has to wait, but these states do not.
    for (const JobState state : {JobState::Failed, JobState::Delivered, JobState::NotDelivered, JobState::Unknown})
        EXPECT_TRUE(IsFinal(state, true));
}

TEST(Heartbeat, ReadsBackAsItWasWritten) {
    Heartbeat heartbeat;
    heartbeat.lastLook = 1799999999;
    heartbeat.waiting = 3;
    heartbeat.nextDue = 1800000060;
    heartbeat.smsd = "nein";
    const auto read = ParseHeartbeat(HeartbeatBytes(heartbeat));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lastLook, heartbeat.lastLook);
    EXPECT_EQ(read->waiting, 3);
    EXPECT_EQ(read->nextDue, heartbeat.nextDue);
    EXPECT_EQ(read->smsd, "nein");
    EXPECT_FALSE(ParseHeartbeat("WARTEND       = 3\r\n"));
}
