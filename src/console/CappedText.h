#pragma once

#include <cstddef>
#include <string>

namespace tolvar {

// Text that collects appended pieces up to a limit. Beyond it the oldest bytes are dropped,
// except the first `keepHead` bytes: they hold the beginning of the answer that a waiting query
// delivers, which is what the receiving page needs to parse it. So a server that floods its
// output cannot make the program grow without end. Trimming removes a block at a time down to
// `trimTo` bytes, so appending stays cheap.
class CappedText {
  public:
    static constexpr std::size_t kDefaultLimit = 4 * 1024 * 1024;
    static constexpr std::size_t kDefaultKeepHead = 1024 * 1024;
    static constexpr std::size_t kDefaultTrimTo = 3 * 1024 * 1024;

    CappedText() = default;
    // Needs keepHead < trimTo <= limit.
    CappedText(std::size_t limit, std::size_t keepHead, std::size_t trimTo)
        : limit_(limit), keepHead_(keepHead), trimTo_(trimTo) {}

    void Append(const std::string& piece);
    void Clear();
    const std::string& Text() const { return text_; }
    bool Empty() const { return text_.empty(); }

  private:
    std::size_t limit_ = kDefaultLimit;
    std::size_t keepHead_ = kDefaultKeepHead;
    std::size_t trimTo_ = kDefaultTrimTo;
    std::string text_;
};

}  // namespace tolvar
