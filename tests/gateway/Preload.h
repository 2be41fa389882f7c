#pragma once
// The variables that preload `library` into a gateway run, also into one
// built with AddressSanitizer (which otherwise insists on coming first).

#include <cstdlib>
#include <string>
#include <vector>

inline std::vector<std::string> Preloading(const std::string &library) {
    const char *asan = std::getenv("ASAN_OPTIONS");
    return {"LD_PRELOAD=" + library, std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                                         "verify_asan_link_order=0"};
}
