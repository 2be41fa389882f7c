/*
 * Keeps every built, joined or shortened value within the 255-byte limit.
 */
#include "platform/files/ShortString.h"

ShortString::ShortString(std::string_view bytes) : bytes_(bytes.substr(0, MaxLength)) {}

ShortString &ShortString::operator+=(const ShortString &tail) {
    // Takes only what still fits: 250 bytes accept 5 more. The subtraction can't wrap, since
    // bytes_ never exceeds MaxLength.
    bytes_.append(tail.bytes_, 0, MaxLength - bytes_.size());
    return *this;
}

ShortString ShortString::Before(char stop) const {
    return ShortString(std::string_view(bytes_).substr(0, bytes_.find(stop)));
}
