#pragma once
// Start-up work beside the main thread: on a thread of its own, at a priority
// a little below the main thread's.

#include <future>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

// How far a side thread's priority is lowered (Linux keeps a nice value per
// thread): enough that where cores are few the main thread, which the first
// frame waits for, and the display server run first, but not to the least.
// The main thread waits for these threads' work (the address book, the font
// database, the dynamic linker's lock while plug-ins load), and on a busy
// machine a thread at the least priority gets next to no time, and the
// window's first frame waits for it (see the start-up rows of the benchmark
// table in bench/README.md).
constexpr int SideThreadNice = 5;

// Lowers the calling thread's priority to SideThreadNice. Where it cannot be
// lowered the thread runs as it is.
inline void GiveWay() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), SideThreadNice);
}

// Runs `work` on a thread of its own at a lower priority, or, where no thread
// can be started, when its result is asked for.
template <typename Work> auto Beside(Work work) {
    try {
        return std::async(std::launch::async, [work] {
            GiveWay();
            return work();
        });
    } catch (const std::system_error &) {
        return std::async(std::launch::deferred, work);
    }
}
