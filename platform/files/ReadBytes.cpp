#include "platform/files/ReadBytes.h"

#include "platform/files/LargeBlocks.h"

#include <cstring>
#include <utility>

namespace {

char *Allocate(std::size_t capacity) {
    if (capacity < HugePagesFrom)
        return static_cast<char *>(::operator new(capacity > 0 ? capacity : 1));
    return static_cast<char *>(AllocateBlock(capacity));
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
