#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char **argv) {
    // As in the program: a write past the file-size limit fails instead of killing.
    std::signal(SIGXFSZ, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
