// WriteJob (temporary file, flush to disk, final name without replacing)
// against the same bytes written with plain open, write, fsync and close, in the
// same directory. Run it in a directory on the disk under test.

#include "state/SharedState.h"
#include "platform/files/Random.h"
#include "store/JobWriter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::string Spool = "bench-spool";

const std::string JobBytes = "NACHRICHT  = Hallo, bis heute Abend! -- Gruss\r\n"
                             "ABSENDER   = 0171555\r\n"
                             "EMPFAENGER = 0172999\r\n"
                             "AB_UHRZEIT = \r\n";

void FreshSpool() {
    std::filesystem::remove_all(Spool);
    std::filesystem::create_directory(Spool);
}

void BM_WriteJob(benchmark::State &state) {
    FreshSpool();
    RandSeed(1);
    SettingsRecord.SpoolPath = ShortString(Spool);
    SettingsRecord.SenderNumber = "0171555";
    MessageText = "Hallo, bis heute Abend! -- Gruss";
    ScheduleTime = "";
    for (auto _ : state) {
        Recipient = "0172999 Anna Berg";
        if (WriteJob() != FileError::None)
            state.SkipWithError("WriteJob failed");
        state.PauseTiming();
        std::filesystem::remove(Spool + "/" + JobFileName.bytes());
        state.ResumeTiming();
    }
}

void BM_PlainWrite(benchmark::State &state) {
    FreshSpool();
    const std::string path = Spool + "/00313.SMS";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, JobBytes.data(), JobBytes.size()) != ssize_t(JobBytes.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0)
            state.SkipWithError("plain write failed");
        state.PauseTiming();
        ::unlink(path.c_str());
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_WriteJob)->UseRealTime();
BENCHMARK(BM_PlainWrite)->UseRealTime();

BENCHMARK_MAIN();
