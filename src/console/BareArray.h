#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace tolvar {

// A fixed number of elements that are left as they come from the allocator: a ring that is
// written before it is read need not be filled with zeros first, which for a large one costs a
// pass over its memory on top of the system's own first touch.
template <typename T>
class BareArray {
  public:
    BareArray() = default;
    explicit BareArray(std::size_t size)
        : data_(std::make_unique_for_overwrite<T[]>(size)), size_(size) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    T& operator[](std::size_t index) { return data_[index]; }
    const T& operator[](std::size_t index) const { return data_[index]; }
    void swap(BareArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
    }

  private:
    std::unique_ptr<T[]> data_;
    std::size_t size_ = 0;
};

}  // namespace tolvar
