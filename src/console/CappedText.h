#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/BareArray.h"

namespace tolvar {

// Text that collects appended pieces. While a reader still needs it whole (a query that has not
// taken its copy of the answer yet holds it), nothing is dropped, however long the answer: a
// table must never show a silent jump from one row to a much later one. Only a text nobody
// waits for is capped, and then by dropping its oldest bytes, so a server that floods its output
// between queries cannot make the program grow without end. Trimming removes a block at a time
// down to `trimTo` bytes. A held text still stops growing at `hardLimit`: pieces beyond it are
// dropped, so even then a reader gets the answer's beginning without gaps.
//
// A text nobody holds lies in a ring of bytes, so a flood between queries costs one copy of
// each byte and nothing for the trimming; it is put in one piece when it is read or held.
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
    void Hold();
    void Release();
    const std::string& Text() const;
    bool Empty() const { return holds_ > 0 ? text_.empty() : ringSize_ == 0; }

  private:
    void ToRing();
    void FromRing() const;

    std::size_t limit_ = kDefaultLimit;
    std::size_t trimTo_ = kDefaultTrimTo;
    std::size_t hardLimit_ = kDefaultHardLimit;
    std::size_t holds_ = 0;
    // While held: the whole text. Otherwise the ring's text put in one piece by the last read.
    mutable std::string text_;
    // While nobody holds it: the newest `ringSize_` bytes before `ringEnd_` (counted over all
    // bytes written to it), at their positions modulo the ring's size, a power of two.
    BareArray<char> ring_;
    std::size_t ringEnd_ = 0;
    std::size_t ringSize_ = 0;
};

}  // namespace tolvar
