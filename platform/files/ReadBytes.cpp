#include "platform/files/ReadBytes.h"

#include <cstring>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {
// From this size on a buffer is mapped and asked for huge pages.
constexpr std::size_t MapFrom = std::size_t{2} << 20;
} // namespace

ReadBytes::ReadBytes(std::size_t capacity) : capacity_(capacity) {
    if (capacity >= MapFrom) {
        void *mapped = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped != MAP_FAILED) {
            ::madvise(mapped, capacity, MADV_HUGEPAGE);
            data_ = static_cast<char *>(mapped);
            mapped_ = true;
            return;
        }
    }
    data_ = new char[capacity > 0 ? capacity : 1];
}

ReadBytes::ReadBytes(ReadBytes &&other) noexcept
    : size(std::exchange(other.size, 0)), data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)), mapped_(std::exchange(other.mapped_, false)) {}

ReadBytes &ReadBytes::operator=(ReadBytes &&other) noexcept {
    if (this != &other) {
        Release();
        size = std::exchange(other.size, 0);
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

ReadBytes::~ReadBytes() { Release(); }

void ReadBytes::Release() {
    if (!data_)
        return;
    if (mapped_)
        ::munmap(data_, capacity_);
    else
        delete[] data_;
    data_ = nullptr;
}

ReadBytes ReadBytes::Grown(std::size_t capacity) const {
    ReadBytes larger(capacity);
    std::memcpy(larger.data(), data_, size);
    larger.size = size;
    return larger;
}
