#include "platform/files/LargeBlocks.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

std::size_t MappedLength(std::size_t bytes) {
    return (bytes + HugePage - 1) / HugePage * HugePage;
}

} // namespace

void *AllocateBlock(std::size_t bytes) {
    if (bytes < HugePage)
        return ::operator new(bytes > 0 ? bytes : 1);
    if (bytes > SIZE_MAX - 2 * HugePage)
        throw std::bad_alloc();
    // One huge page more than needed, so that a boundary lies inside; the
    // parts before and after the aligned block go back at once.
    const std::size_t length = MappedLength(bytes);
    void *mapped = ::mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char *const raw = static_cast<char *>(mapped);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(raw);
    char *const start = raw + ((HugePage - address % HugePage) % HugePage);
    if (start > raw)
        ::munmap(raw, static_cast<std::size_t>(start - raw));
    char *const end = start + length;
    char *const rawEnd = raw + length + HugePage;
    if (rawEnd > end)
        ::munmap(end, static_cast<std::size_t>(rawEnd - end));
    ::madvise(start, length, MADV_HUGEPAGE);
    return start;
}

void ReleaseUnused(void *block, std::size_t bytes, std::size_t used, LastHugePage last) noexcept {
    if (!block || bytes < HugePage || used >= bytes)
        return;
    const auto page = last == LastHugePage::KeepWhole ? HugePage : static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t from = (used + page - 1) / page * page;
    const std::size_t length = MappedLength(bytes);
    if (from >= length)
        return;
    char *const base = static_cast<char *>(block);
    // khugepaged makes a huge page whole again as long as one of its small
    // pages is in use, filling the ones given back with zeros: the trimmed
    // huge page is taken out of its reach first.
    if (last == LastHugePage::Trim) {
        const std::size_t tail = from / HugePage * HugePage;
        ::madvise(base + tail, length - tail, MADV_NOHUGEPAGE);
    }
    ::madvise(base + from, length - from, MADV_DONTNEED);
}

void FreeBlock(void *block, std::size_t bytes) noexcept {
    if (!block)
        return;
    if (bytes < HugePage)
        ::operator delete(block);
    else
        ::munmap(block, MappedLength(bytes));
}
