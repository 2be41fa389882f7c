/*
 * Checks how memory blocks are placed and given back, by asking the kernel instead of the
 * allocator. MappingAt reads /proc/self/smaps for the flags and resident size around an address,
 * and ResidentPages asks mincore page by page. The tests use these on raw blocks from
 * AllocateBlock, on a vector with BlockAllocator and on ReadBytes buffers. After a block is freed,
 * its address is only looked up as a number and not read.
 */
#include "platform/files/LargeBlocks.h"
#include "platform/files/ReadBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

// The mapping of this process that holds `address`, as the kernel lists it.
struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::string flags; // VmFlags
    std::size_t residentKiB = 0;
};

// Reads smaps line by line. Before a match, a line counts as a range header if it parses as two
// hexadecimal numbers with a dash between; after the match, Rss and VmFlags belong to that entry,
// and VmFlags, which comes last in it, ends the search. No value comes back if no mapping holds
// the address.
std::optional<Mapping> MappingAt(const void *address) {
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    std::optional<Mapping> found;
    while (std::getline(smaps, line)) {
        if (found && line.rfind("Rss:", 0) == 0)
            found->residentKiB = std::stoul(line.substr(4));
        if (found && line.rfind("VmFlags:", 0) == 0) {
            found->flags = line.substr(8);
            return found;
        }
        unsigned long long start = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (!found && range >> std::hex >> start >> dash >> end && dash == '-' && start <= wanted &&
            wanted < end)
            found =
                Mapping{static_cast<std::uintptr_t>(start), static_cast<std::uintptr_t>(end), {}};
    }
    return found;
}

bool AskedForHugePages(const Mapping &mapping) {
    // The spaces added at both ends let a flag match as a whole word, also when it is first or
    // last.
    return (" " + mapping.flags + " ").find(" hg ") != std::string::npos;
}

bool KeptFromHugePages(const Mapping &mapping) {
    return (" " + mapping.flags + " ").find(" nh ") != std::string::npos;
}

// The resident KiB of the `bytes` from `block` on, which may span several
// mappings once parts of it are flagged differently.
std::size_t ResidentKiB(const unsigned char *block, std::size_t bytes) {
    std::size_t total = 0;
    // Steps from mapping to mapping by their ends and stops at the first gap. A mapping counts
    // with its full resident size, even for what lies outside the range.
    for (std::size_t at = 0; at < bytes;) {
        const auto mapping = MappingAt(block + at);
        if (!mapping)
            break;
        total += mapping->residentKiB;
        at = mapping->end - reinterpret_cast<std::uintptr_t>(block);
    }
    return total;
}

} // namespace

TEST(LargeBlocks, BlocksFromTwoMebibytesOnLieOnAHugePageBoundaryInAMappingAskedForHugePages) {
    for (const std::size_t bytes : {HugePage, HugePage + 1, 5 * HugePage + 3}) {
        SCOPED_TRACE(bytes);
        auto *block = static_cast<unsigned char *>(AllocateBlock(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % HugePage, 0u);
        block[0] = 1;
        block[bytes - 1] = 2;
        const auto mapping = MappingAt(block);
        ASSERT_TRUE(mapping.has_value());
        EXPECT_TRUE(AskedForHugePages(*mapping)) << mapping->flags;
        EXPECT_LE(mapping->start, reinterpret_cast<std::uintptr_t>(block));
        EXPECT_GE(mapping->end, reinterpret_cast<std::uintptr_t>(block) + bytes);
        FreeBlock(block, bytes);
        // All of it went back: nothing is left mapped where the block was.
        EXPECT_FALSE(MappingAt(block).has_value());
        EXPECT_FALSE(MappingAt(block + bytes - 1).has_value());
    }
}

TEST(LargeBlocks, PagesWhollyPastTheUsedPartGoBackToTheSystemAndTheUsedPartStays) {
    const std::size_t bytes = 3 * HugePage;
    const std::size_t used = HugePage + 10;
    // Trimmed, the last huge page keeps only the small pages in use; kept
    // whole, all of it stays, and only the huge page past it goes back.
    const struct {
        LastHugePage last;
        std::size_t keptBytes;
    } cases[] = {{LastHugePage::Trim, used}, {LastHugePage::KeepWhole, 2 * HugePage}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.last == LastHugePage::Trim ? "trimmed" : "kept whole");
        auto *block = static_cast<unsigned char *>(AllocateBlock(bytes));
        std::memset(block, 7, bytes);
        ReleaseUnused(block, bytes, used, c.last);
        // The resident size is taken before the bytes are read back, so that these reads cannot
        // influence it.
        const std::size_t resident = ResidentKiB(block, bytes);
        // Trimmed, 2097162 bytes are kept, so between 2048 and 2056 KiB may be resident; kept
        // whole, between 4096 and 4104. The two spare pages allow for rounding.
        EXPECT_LE(resident, (c.keptBytes + 2 * 4096) / 1024) << "KiB still resident";
        EXPECT_GE(resident, c.keptBytes / 1024) << "KiB still resident";
        // A trimmed huge page is kept from khugepaged, which would make it
        // whole again in the background; the one before it stays huge.
        const auto first = MappingAt(block);
        const auto last = MappingAt(block + used);
        ASSERT_TRUE(first && last);
        EXPECT_TRUE(AskedForHugePages(*first)) << first->flags;
        EXPECT_EQ(KeptFromHugePages(*last), c.last == LastHugePage::Trim) << last->flags;
        EXPECT_EQ(block[0], 7);
        EXPECT_EQ(block[used - 1], 7);
        EXPECT_EQ(block[c.keptBytes - 1], 7);
        // The block was filled with 7, so a zero shows that the page was given back: anonymous
        // memory reads as zero when it is touched anew.
        EXPECT_EQ(block[c.keptBytes + 2 * 4096], 0);
        EXPECT_EQ(block[bytes - 1], 0);
        FreeBlock(block, bytes);
    }
}

TEST(LargeBlocks, SmallBlocksComeFromTheHeap) {
    // Zero bytes still yield a pointer that is not null, and the largest size, 2097151, is one
    // byte below a huge page.
    for (const std::size_t bytes :
         {std::size_t{0}, std::size_t{1}, std::size_t{4096}, HugePage - 1}) {
        SCOPED_TRACE(bytes);
        auto *block = static_cast<unsigned char *>(AllocateBlock(bytes));
        ASSERT_NE(block, nullptr);
        if (bytes > 0)
            std::memset(block, 0x5A, bytes);
        const auto mapping = MappingAt(block);
        ASSERT_TRUE(mapping.has_value());
        EXPECT_FALSE(AskedForHugePages(*mapping)) << mapping->flags;
        FreeBlock(block, bytes);
    }
}

TEST(LargeBlocks, AVectorKeepsItsValuesAsItGrowsPastTheHugePageSize) {
    std::vector<std::uint64_t, BlockAllocator<std::uint64_t>> values;
    // 786432 values of eight bytes make 6 MiB, so growth passes from heap blocks to huge page
    // blocks while the values are moved along.
    const std::size_t count = 3 * HugePage / sizeof(std::uint64_t);
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(i * 7);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % HugePage, 0u);
    for (std::size_t i = 0; i < count; i += 4099)
        ASSERT_EQ(values[i], i * 7);
    EXPECT_EQ(values.back(), (count - 1) * 7);
}

TEST(LargeBlocks, ASizeBeyondAnyMemoryIsRefused) {
    // Rounding SIZE_MAX - 1 up to whole huge pages would wrap round to a small number; half of
    // SIZE_MAX does not wrap but is more than can be mapped.
    EXPECT_THROW(AllocateBlock(SIZE_MAX - 1), std::bad_alloc);
    EXPECT_THROW(AllocateBlock(SIZE_MAX / 2), std::bad_alloc);
}

TEST(LargeBlocks, FileBuffersOfAFewMebibytesAreInSmallPagesAndLargerOnesInHugePages) {
    const struct {
        std::size_t bytes;
        bool huge;
    } cases[] = {{3 * HugePage / 2, false}, {HugePagesFrom - 1, false}, {HugePagesFrom, true}, {20 * HugePage, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        ReadBytes buffer(c.bytes);
        std::memset(buffer.data(), 0x33, c.bytes);
        buffer.size = c.bytes / 2;
        buffer.ReleaseUnused();
        const auto mapping = MappingAt(buffer.data());
        ASSERT_TRUE(mapping.has_value());
        EXPECT_EQ(AskedForHugePages(*mapping), c.huge) << mapping->flags;
        EXPECT_EQ(buffer.data()[0], 0x33);
        EXPECT_EQ(buffer.data()[buffer.size - 1], 0x33);
    }
}

namespace {

// How many of the whole pages within `bytes` at `data` are in memory.
std::size_t ResidentPages(const char *data, std::size_t bytes) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // The start is rounded up and the end down to page boundaries, since mincore wants an aligned
    // start. With 4096-byte pages, 4096 bytes from address 100 contain no whole page, and the
    // count is 0.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    std::vector<unsigned char> resident((end - begin) / page);
    if (resident.empty() || ::mincore(reinterpret_cast<void *>(begin), end - begin, resident.data()) != 0)
        return 0;
    std::size_t count = 0;
    // Only the lowest bit of a mincore byte says whether the page is resident.
    for (unsigned char flags : resident)
        count += flags & 1;
    return count;
}

} // namespace

TEST(LargeBlocks, FileBuffersOfAMebibyteOrMoreInSmallPagesAreInMemoryBeforeTheRead) {
    // Whether this kernel faults pages in on request at all.
    void *probe = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    const bool canPrefault = ::madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
    ::munmap(probe, 4096);
    if (!canPrefault)
        GTEST_SKIP() << "this kernel cannot fault pages in on request";
    const std::size_t bytes = 3 * HugePage / 2;
    ReadBytes buffer(bytes);
    // With 4096-byte pages, 3 MiB are 768 pages; one less is asked for because a buffer that
    // starts inside a page holds only 767 whole ones.
    const std::size_t whole = bytes / static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) - 1;
    EXPECT_GE(ResidentPages(buffer.data(), bytes), whole);
}
