#pragma once
// Memory for the bytes of a file, not filled before the read; a large buffer
// is a block in huge pages (LargeBlocks.h).

#include <cstddef>

class ReadBytes {
public:
    explicit ReadBytes(std::size_t capacity);
    ReadBytes(ReadBytes &&other) noexcept;
    ReadBytes &operator=(ReadBytes &&other) noexcept;
    ReadBytes(const ReadBytes &) = delete;
    ReadBytes &operator=(const ReadBytes &) = delete;
    ~ReadBytes();

    char *data() { return data_; }
    const char *data() const { return data_; }
    std::size_t capacity() const { return capacity_; }

    // Bytes in use, from the start.
    std::size_t size = 0;

    // Gives the memory past `size` back to the system.
    void ReleaseUnused() noexcept;

    // A buffer of `capacity` bytes that holds the first `size` bytes of this one.
    ReadBytes Grown(std::size_t capacity) const;

private:
    char *data_ = nullptr;
    std::size_t capacity_ = 0;
};
