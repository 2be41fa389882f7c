/*
 * Makes the names of temporary and claim files and recognises them again by their shape alone,
 * without looking at the disk. The makers and the tests share the same constants, so a change to a
 * prefix, suffix or length reaches both.
 */
#include "platform/files/ScratchNames.h"

#include <random>

namespace {

const std::string Prefix = ".quirlpost-";
const std::string SavePrefix = ".quirlpost-save-";
const std::string ClaimSuffix = ".claim";
constexpr std::size_t SuffixLength = 8;

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string RandomSuffix() {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 engine{std::random_device{}()};
    // The bounds are inclusive and sizeof counts the terminating zero, hence minus 2.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    std::string suffix(SuffixLength, '0');
    for (char &c : suffix)
        c = alphabet[pick(engine)];
    return suffix;
}

} // namespace

std::string NewTemporaryName(bool replacing) {
    return (replacing ? SavePrefix : Prefix) + RandomSuffix();
}

bool IsNewFileTemporaryName(const std::string &name) {
    // SavePrefix also starts with Prefix, but its names have 24 characters, not 19, and fail here.
    if (name.size() != Prefix.size() + SuffixLength || name.compare(0, Prefix.size(), Prefix) != 0)
        return false;
    for (std::size_t i = Prefix.size(); i < name.size(); ++i)
        if (!IsLetterOrDigit(name[i]))
            return false;
    return true;
}

std::string ClaimNameFor(const std::string &name) { return Prefix + name + ClaimSuffix; }

bool IsClaimName(const std::string &name) {
    // The strict comparison demands at least one character between prefix and suffix.
    return name.size() > Prefix.size() + ClaimSuffix.size() &&
           name.compare(0, Prefix.size(), Prefix) == 0 &&
           name.compare(name.size() - ClaimSuffix.size(), ClaimSuffix.size(), ClaimSuffix) == 0;
}
