#include "platform/files/HostPath.h"

std::string HostPath(const ShortString &storedPath) {
    std::string path = storedPath.bytes();
    for (char &c : path)
        if (c == '\\')
            c = '/';
    return path;
}
