#pragma once
// A read buffer holding given bytes, as if read from a file.

#include "platform/files/ReadBytes.h"

#include <algorithm>
#include <string_view>

inline ReadBytes BytesOf(std::string_view bytes) {
    ReadBytes buffer(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer.data());
    buffer.size = bytes.size();
    return buffer;
}
