#include "store/JobWriter.h"

#include "job/JobFormat.h"
#include "state/SharedState.h"
#include "platform/files/HostPath.h"
#include "platform/files/Random.h"
#include "platform/files/TextFile.h"
#include "store/FileHelpers.h"
#include "store/SentJobs.h"

namespace {

// Names drawn before giving up when every one of them is taken.
constexpr int NameTries = 20;
// The longest name a draw can give, "99989998.SMS".
constexpr std::size_t LongestJobName = 12;

std::string JobContent(const ShortString &number) {
    return JobBytes(Job{MessageText, SettingsRecord.SenderNumber, number, SettingsRecord.LogFileName, ScheduleTime});
}

ShortString DrawJobName() {
    const std::uint16_t first = Random(9999);
    const std::uint16_t second = Random(9999);
    return LeadingZero(first) + LeadingZero(second) + ".SMS";
}

} // namespace

FileError WriteJob() {
    // Without a spool path the job would land in the root directory, where no
    // gateway looks; the path stays empty so that the next try asks again.
    if (SettingsRecord.SpoolPath.empty())
        return RecordFailure(FileError::NoSpoolPath, "", "no spool directory set");
    SettingsRecord.SpoolPath = AddBackslash(SettingsRecord.SpoolPath);
    // A path that cannot hold every name a draw may give would cut the name.
    if (SettingsRecord.SpoolPath.size() + LongestJobName > ShortString::MaxLength)
        return RecordFailure(FileError::PathTooLong, HostPath(SettingsRecord.SpoolPath),
                             "spool path leaves no room for the job name");
    const ShortString number = Recipient.Before(' ');

    StagedFile job;
    const FileError written = job.Write(HostPath(SettingsRecord.SpoolPath), JobContent(number));
    if (written != FileError::None)
        return written;

    for (int attempt = 0; attempt < NameTries; ++attempt) {
        const ShortString name = DrawJobName();
        // An earlier job of that name has left its fate behind.
        if (HasStatusRecord(SettingsRecord.SpoolPath, name))
            continue;
        const FileError published = job.PublishNew(HostPath(SettingsRecord.SpoolPath + name));
        // Another desktop drew the same name, perhaps from the same seed of
        // the same hundredth of a second: from now on this one draws from a
        // seed no other desktop has, so the two never collide in step again.
        if (published == FileError::NameTaken) {
            RandomizeUnshared();
            continue;
        }
        if (published == FileError::None) {
            JobFileName = name;
            Recipient = number;
        }
        return published;
    }
    return FileError::NameTaken;
}
