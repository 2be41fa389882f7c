#pragma once
// Waiting for something another process brings about.

#include <chrono>
#include <thread>

// Asks `done` every twentieth of a second until it says yes or `seconds` are
// over, and once more at the end; true when it said yes.
template <typename Done> bool WaitUntil(int seconds, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}
