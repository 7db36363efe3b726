#pragma once

namespace tolvar {

// Raises a counter for as long as it lives, so that no way out of a scope leaves it raised.
class ScopedCount {
  public:
    explicit ScopedCount(int& count) : count_(count) { ++count_; }
    ~ScopedCount() { --count_; }
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

  private:
    int& count_;
};

}  // namespace tolvar
