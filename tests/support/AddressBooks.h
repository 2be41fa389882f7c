#pragma once
// Address books for tests, as the bytes of an `adressbuch` file.

#include <string>

// `count` entries "0171<100000 + row> Name<row>", each ending in CR LF.
inline std::string NumberedBook(int count) {
    std::string book;
    for (int i = 0; i < count; ++i)
        book += "0171" + std::to_string(100000 + i) + " Name" + std::to_string(i) + "\r\n";
    return book;
}
