#include "platform/files/RemoveBeside.h"

#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

void RemoveFreeingBeside(const std::string &path) {
    // A handle on the file keeps it alive past the removal of its last name;
    // the file is freed when the handle is closed. A path handle opens nothing
    // on the file system itself: no device, pipe or share sees an open.
    const int held = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    ::unlink(path.c_str());
    if (held < 0)
        return;
    try {
        std::thread([held] { ::close(held); }).detach();
    } catch (const std::system_error &) {
        ::close(held);
    }
}
