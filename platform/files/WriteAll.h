#pragma once
// Writing a whole byte string to a file descriptor, however the system splits
// the write.

#include <string_view>

// True when every byte was written; otherwise false with errno set (EIO where
// the system wrote nothing without saying why).
bool WriteAll(int fd, std::string_view bytes);
