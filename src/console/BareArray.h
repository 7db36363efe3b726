#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace tolvar {

// A fixed number of elements that are left as they come from the system: a ring that is
// written before it is read need not be filled with zeros first, which for a large one costs a
// pass over its memory on top of the system's own first touch. A large one lies in huge pages
// where the system offers them, so a flood that fills it takes one fault per 2 MiB instead of
// one per 4 KiB.
template <typename T>
class BareArray {
    static_assert(std::is_trivially_destructible_v<T> &&
                  std::is_trivially_default_constructible_v<T>);

  public:
    BareArray() = default;
    explicit BareArray(std::size_t size) : size_(size) {
        const std::size_t bytes = size * sizeof(T);
        if (bytes >= kHugePage) {
            data_ = static_cast<T*>(::operator new (bytes, std::align_val_t{kHugePage}));
            aligned_ = true;
            madvise(data_, bytes, MADV_HUGEPAGE);
        } else if (bytes > 0) {
            data_ = static_cast<T*>(::operator new(bytes));
        }
    }
    ~BareArray() { Release(); }
    BareArray(const BareArray&) = delete;
    BareArray& operator=(const BareArray&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t index) { return data_[index]; }
    const T& operator[](std::size_t index) const { return data_[index]; }
    void swap(BareArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(aligned_, other.aligned_);
    }

  private:
    static constexpr std::size_t kHugePage = 2 * 1024 * 1024;

    void Release() {
        if (data_ == nullptr) {
            return;
        }
        if (aligned_) {
            ::operator delete (data_, std::align_val_t{kHugePage});
        } else {
            ::operator delete(data_);
        }
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    bool aligned_ = false;
};

}  // namespace tolvar
