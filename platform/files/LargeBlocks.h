#pragma once
// Memory for large blocks that are filled once and then read: the bytes of a
// big file and the positions of its lines. From 2 MiB on, a block is mapped on
// its own at a huge-page boundary and asked for huge pages, so that filling it
// faults once per 2 MiB instead of once per 4 KiB page; where page faults are
// dear, as on virtual machines, those of small pages cost more than reading
// the file. Smaller blocks come from the heap.

#include <cstddef>

// Throws std::bad_alloc when the memory cannot be had.
void *AllocateBlock(std::size_t bytes);
// Gives back a block that AllocateBlock handed out for `bytes`.
void FreeBlock(void *block, std::size_t bytes) noexcept;
// What ReleaseUnused does with the huge page that holds the end of the used
// part. Trimming gives back its unused small pages, which splits it into
// small pages for good (the kernel no longer makes it whole in the
// background), and the first search through line positions in split pages
// is slower (see "Reading the numbers" in bench/README.md).
// Blocks that searches go through keep it whole.
enum class LastHugePage { Trim, KeepWhole };

// Hands the system back the pages of such a block that lie wholly past its
// first `used` bytes: a huge page is only partly filled at the end of the
// data, and what a block reserved but never needed stays out of the program's
// memory. Those bytes read as zero if touched again.
void ReleaseUnused(void *block, std::size_t bytes, std::size_t used,
                   LastHugePage last = LastHugePage::Trim) noexcept;

// An allocator that takes its memory from AllocateBlock, for containers that
// grow large.
template <typename T> struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <typename U> BlockAllocator(const BlockAllocator<U> &) {}
    T *allocate(std::size_t n) { return static_cast<T *>(AllocateBlock(n * sizeof(T))); }
    void deallocate(T *block, std::size_t n) noexcept { FreeBlock(block, n * sizeof(T)); }
    friend bool operator==(const BlockAllocator &, const BlockAllocator &) { return true; }
    friend bool operator!=(const BlockAllocator &, const BlockAllocator &) { return false; }
};
