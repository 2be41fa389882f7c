#include "platform/files/ReadBytes.h"

#include "platform/files/LargeBlocks.h"

#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

// From this size on, the small pages of a buffer are faulted in by one call
// before the read, which is cheaper than the read's own page faults, one per
// 4 KiB (see "Reading the numbers" in bench/README.md).
constexpr std::size_t PrefaultFrom = std::size_t{1} << 20;

// Faults in the whole pages within `bytes` at `data`, where the system can.
void Prefault(char *data, std::size_t bytes) noexcept {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
}

char *Allocate(std::size_t capacity) {
    if (capacity >= HugePagesFrom)
        return static_cast<char *>(AllocateBlock(capacity));
    char *data = static_cast<char *>(::operator new(capacity > 0 ? capacity : 1));
    if (capacity >= PrefaultFrom)
        Prefault(data, capacity);
    return data;
}

void Free(char *data, std::size_t capacity) noexcept {
    if (capacity < HugePagesFrom)
        ::operator delete(data);
    else
        FreeBlock(data, capacity);
}

} // namespace

ReadBytes::ReadBytes(std::size_t capacity) : data_(Allocate(capacity)), capacity_(capacity) {}

ReadBytes::ReadBytes(ReadBytes &&other) noexcept
    : size(std::exchange(other.size, 0)), data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ReadBytes &ReadBytes::operator=(ReadBytes &&other) noexcept {
    if (this != &other) {
        Free(data_, capacity_);
        size = std::exchange(other.size, 0);
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

ReadBytes::~ReadBytes() { Free(data_, capacity_); }

void ReadBytes::ReleaseUnused() noexcept {
    if (capacity_ >= HugePagesFrom)
        ::ReleaseUnused(data_, capacity_, size);
}

ReadBytes ReadBytes::Grown(std::size_t capacity) const {
    ReadBytes larger(capacity);
    std::memcpy(larger.data(), data_, size);
    larger.size = size;
    return larger;
}
