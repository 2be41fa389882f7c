#pragma once
// Memory for the bytes of a file, not filled before the read. A buffer of
// HugePagesFrom bytes or more is a block in huge pages (LargeBlocks.h); a
// smaller one comes from the heap, in small pages: on some virtual machines a
// read of memory in huge pages stalls now and then, as long as a whole search
// through a book of a few MiB takes, while faulting in its small pages costs
// once, when the book is read after the main window's first frame or again
// after a save. A buffer of a megabyte or more has its small pages faulted in
// by one call before the read, which is cheaper than the read's own faults
// (see "Reading the numbers" in bench/README.md).

#include <cstddef>

constexpr std::size_t HugePagesFrom = std::size_t{8} << 20;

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
