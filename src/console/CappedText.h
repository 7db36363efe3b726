#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvar {

// Text that collects appended pieces. While a reader still needs it whole (a query that has not
// taken its copy of the answer yet holds it), nothing is dropped, however long the answer: a
// table must never show a silent jump from one row to a much later one. Only a text nobody
// waits for is capped, and then by dropping its oldest bytes, so a server that floods its output
// between queries cannot make the program grow without end. Trimming removes a block at a time
// down to `trimTo` bytes, so appending stays cheap. A held text still stops growing at `hardLimit`:
// pieces beyond it are dropped, so even then a reader gets the answer's beginning without gaps.
class CappedText {
  public:
    static constexpr std::size_t kDefaultLimit = 4 * 1024 * 1024;
    static constexpr std::size_t kDefaultTrimTo = 3 * 1024 * 1024;
    static constexpr std::size_t kDefaultHardLimit = 256 * 1024 * 1024;

    CappedText() = default;
    // Needs trimTo <= limit <= hardLimit.
    CappedText(std::size_t limit, std::size_t trimTo, std::size_t hardLimit)
        : limit_(limit), trimTo_(trimTo), hardLimit_(hardLimit) {}

    void Append(std::string_view piece);
    void Clear();
    // A reader that needs the text whole from now on; every Hold is matched by one Release.
    void Hold() { ++holds_; }
    void Release();
    const std::string& Text() const { return text_; }
    bool Empty() const { return text_.empty(); }

  private:
    void Trim();

    std::size_t limit_ = kDefaultLimit;
    std::size_t trimTo_ = kDefaultTrimTo;
    std::size_t hardLimit_ = kDefaultHardLimit;
    std::size_t holds_ = 0;
    std::string text_;
};

}  // namespace tolvar
