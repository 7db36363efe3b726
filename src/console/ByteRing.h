#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tolvar {

// The bytes of a ring that grows in place, up to a size fixed at the start, each size a power
// of two. The room for the largest size is set aside at once but costs no memory until it is
// written, so growing keeps the bytes already there where they are: of a doubled ring only the
// half where positions land anew is written, and no byte the system has cleared once is cleared
// again. A flood that makes the ring grow thus costs what it fills, not the sum of every size
// it passed. Beyond the first 2 MiB it lies in huge pages where the system offers them.
class ByteRing {
  public:
    ByteRing(std::size_t first, std::size_t most) : first_(first), size_(first), most_(most) {
        mappedSize_ = most_ + kHugePage;
        void* mapped = mmap(nullptr, mappedSize_, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapped == MAP_FAILED) {
            std::abort();  // as an allocation that fails
        }
        mapped_ = static_cast<char*>(mapped);
        const auto address = reinterpret_cast<std::uintptr_t>(mapped_);
        data_ = mapped_ + ((kHugePage - address % kHugePage) % kHugePage);
        if (most_ > kHugePage) {
            madvise(data_ + kHugePage, most_ - kHugePage, MADV_HUGEPAGE);
        }
    }
    ~ByteRing() { munmap(mapped_, mappedSize_); }
    ByteRing(const ByteRing&) = delete;
    ByteRing& operator=(const ByteRing&) = delete;

    std::size_t size() const { return size_; }
    char* data() { return data_; }
    const char* data() const { return data_; }

    // Doubles the ring until it holds `least` bytes (at most the largest size), keeping the
    // bytes of positions [from, to), which fit the present size, at their places for the new
    // one.
    void Grow(std::size_t least, std::uint64_t from, std::uint64_t to) {
        while (size_ < least && size_ < most_) {
            // Positions whose bit of the old size is set move up by the old size, into the
            // half that held nothing yet; the others stay.
            for (std::uint64_t at = from; at < to;) {
                const std::uint64_t runEnd = std::min<std::uint64_t>(to, (at | (size_ - 1)) + 1);
                if ((at & size_) != 0) {
                    const std::size_t index = static_cast<std::size_t>(at) & (size_ - 1);
                    std::memcpy(data_ + index + size_, data_ + index,
                                static_cast<std::size_t>(runEnd - at));
                }
                at = runEnd;
            }
            size_ *= 2;
        }
    }

    // Back to the first size; the memory beyond it goes back to the system.
    void Shrink() {
        if (size_ > first_) {
            madvise(data_ + first_, size_ - first_, MADV_DONTNEED);
        }
        size_ = first_;
    }

  private:
    static constexpr std::size_t kHugePage = 2 * 1024 * 1024;

    std::size_t first_;
    std::size_t size_;
    std::size_t most_;
    char* mapped_ = nullptr;
    std::size_t mappedSize_ = 0;
    char* data_ = nullptr;
};

}  // namespace tolvar
