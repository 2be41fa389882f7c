/*
 * Builds the access list as bytes in memory and sets it with one fsetxattr call, which replaces a
 * list already there. For a directory, `reader` gets 4 | 1 = 5 and the owner 5 | 2 = 7; for a file
 * they get 4 and 6.
 */
#include "gateway/ReadAccess.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/xattr.h>
#include <vector>

namespace {

// The kernel's layout of "system.posix_acl_access": a version, then entries
// of tag, permissions and id, sorted by tag.
constexpr std::uint32_t AclVersion = 2;
constexpr std::uint16_t UserObject = 0x01, NamedUser = 0x02, GroupObject = 0x04, Mask = 0x10, Other = 0x20;
constexpr std::uint16_t Read = 4, Write = 2, Enter = 1;
constexpr std::uint32_t NoId = 0xFFFFFFFFu;

// Puts the lowest byte first whatever the machine's own order: version 2 becomes 2, 0, 0, 0.
void Put(std::vector<unsigned char> &bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void Entry(std::vector<unsigned char> &bytes, std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
    Put(bytes, tag, 2);
    Put(bytes, permissions, 2);
    Put(bytes, id, 4);
}

} // namespace

std::string GrantReadOnlyTo(int fd, uid_t reader, bool directory) {
    const std::uint16_t reading = directory ? Read | Enter : Read;
    std::vector<unsigned char> acl;
    Put(acl, AclVersion, 4);
    Entry(acl, UserObject, static_cast<std::uint16_t>(reading | Write), NoId);
    Entry(acl, NamedUser, reading, static_cast<std::uint32_t>(reader));
    Entry(acl, GroupObject, 0, NoId);
    // A list with a named user needs a mask, and the mask caps that user's rights, so it must
    // allow all of `reading`.
    Entry(acl, Mask, reading, NoId);
    Entry(acl, Other, 0, NoId);
    if (fsetxattr(fd, "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        return std::strerror(errno);
    return std::string();
}
