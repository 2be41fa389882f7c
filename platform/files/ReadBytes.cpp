#include "platform/files/ReadBytes.h"

#include "platform/files/LargeBlocks.h"

#include <cstring>
#include <utility>

ReadBytes::ReadBytes(std::size_t capacity)
    : data_(static_cast<char *>(AllocateBlock(capacity))), capacity_(capacity) {}

ReadBytes::ReadBytes(ReadBytes &&other) noexcept
    : size(std::exchange(other.size, 0)), data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ReadBytes &ReadBytes::operator=(ReadBytes &&other) noexcept {
    if (this != &other) {
        FreeBlock(data_, capacity_);
        size = std::exchange(other.size, 0);
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

ReadBytes::~ReadBytes() { FreeBlock(data_, capacity_); }

void ReadBytes::ReleaseUnused() noexcept { ::ReleaseUnused(data_, capacity_, size); }

ReadBytes ReadBytes::Grown(std::size_t capacity) const {
    ReadBytes larger(capacity);
    std::memcpy(larger.data(), data_, size);
    larger.size = size;
    return larger;
}
