#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace tolvar {

class OutputLog;

// Text that collects appended pieces. While a reader still needs it whole (a query that has not
// taken its copy of the answer yet holds it), nothing is dropped, however long the answer: a
// table must never show a silent jump from one row to a much later one. Only a text nobody
// waits for is capped, and then by dropping its oldest bytes, so a server that floods its output
// between queries cannot make the program grow without end. Trimming removes a block at a time
// down to `trimTo` bytes. A held text still stops growing at `hardLimit`: pieces beyond it are
// dropped, so even then a reader gets the answer's beginning without gaps.
//
// Given the output log that the pieces went into first, a text nobody holds is not copied at
// all: it is where the pieces lie in the log, which keeps those bytes for it (see
// OutputLog::KeepBytesFrom), so a flood between queries costs nothing here; it is put in one
// piece when it is read or held.
class CappedText {
  public:
    static constexpr std::size_t kDefaultLimit = 4 * 1024 * 1024;
    static constexpr std::size_t kDefaultTrimTo = 3 * 1024 * 1024;
    static constexpr std::size_t kDefaultHardLimit = 256 * 1024 * 1024;

    CappedText() = default;
    // Needs trimTo <= limit <= hardLimit.
    CappedText(std::size_t limit, std::size_t trimTo, std::size_t hardLimit)
        : limit_(limit), trimTo_(trimTo), hardLimit_(hardLimit) {}
    // The pieces appended with their place lie in `log`, which must outlive the text's use.
    explicit CappedText(OutputLog& log) : log_(&log) {}
    CappedText(OutputLog& log, std::size_t limit, std::size_t trimTo, std::size_t hardLimit)
        : log_(&log), limit_(limit), trimTo_(trimTo), hardLimit_(hardLimit) {}
    CappedText(const CappedText&) = delete;
    CappedText& operator=(const CappedText&) = delete;

    void Append(std::string_view piece);
    // A piece that the log holds from position `at` (what its Append returned).
    void Append(std::string_view piece, std::uint64_t at);
    void Clear();
    // A reader that needs the text whole from now on; every Hold is matched by one Release.
    void Hold();
    void Release();
    const std::string& Text() const;
    bool Empty() const { return holds_ > 0 ? text_.empty() : size_ == 0; }

  private:
    // Bytes of the log, by position.
    struct Range {
        std::uint64_t at;
        std::size_t size;
    };

    void Added(std::size_t size);
    void PutTogether(std::string& into) const;
    void LetGo();
    void KeepInLog();

    OutputLog* log_ = nullptr;
    std::size_t limit_ = kDefaultLimit;
    std::size_t trimTo_ = kDefaultTrimTo;
    std::size_t hardLimit_ = kDefaultHardLimit;
    std::size_t holds_ = 0;
    // While held: the whole text. Otherwise the text put in one piece by the last read.
    mutable std::string text_;
    // While nobody holds it, the text is `front_` (bytes of its own: what a released answer
    // left, or pieces without a place in the log) followed by the bytes of `ranges_` in the
    // log, `size_` in all.
    std::string front_;
    std::deque<Range> ranges_;
    std::size_t size_ = 0;
    // What the log was last asked to keep.
    std::uint64_t keptFrom_ = ~std::uint64_t{0};
};

}  // namespace tolvar
