#include "console/OutputLog.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace tolvar {
namespace {

// Small while the server is quiet; the rings grow with a flood, to what its kept lines need.
constexpr std::size_t kFirstBytes = 4096;
constexpr std::size_t kFirstMarks = 64;

}  // namespace

OutputLog::OutputLog(std::size_t maxLines)
    : maxLines_(std::max<std::size_t>(maxLines, 1)), bytes_(kFirstBytes), marks_(kFirstMarks) {}

void OutputLog::Append(Stream stream, std::string_view piece) {
    std::lock_guard lock(mutex_);
    AppendLocked(stream, piece);
}

void OutputLog::Append(Stream stream, std::span<const std::string_view> pieces) {
    std::lock_guard lock(mutex_);
    for (std::string_view piece : pieces) {
        AppendLocked(stream, piece);
    }
}

void OutputLog::AppendLocked(Stream stream, std::string_view piece) {
    if (hasOpen_ && openStream_ != stream) {
        EndOpenLine();
    }
    while (!piece.empty()) {
        // A line that never ends is cut at the longest length and goes on in the next one.
        const std::string_view part = piece.substr(0, kLongestLine - (head_ - openStart_));
        const std::size_t lineFeed = part.find('\n');
        if (lineFeed == std::string_view::npos) {
            Write(part);
            openStream_ = stream;
            hasOpen_ = true;
            piece.remove_prefix(part.size());
            if (head_ - openStart_ >= kLongestLine) {
                EndOpenLine();
            }
            continue;
        }
        Write(part.substr(0, lineFeed));
        std::uint64_t end = head_;
        if (end > openStart_ && ByteAt(end - 1) == '\r') {
            --end;
        }
        hasOpen_ = false;
        PushLine(stream, openStart_, end);
        piece.remove_prefix(lineFeed + 1);
    }
}

void OutputLog::AddNote(const std::string& text) {
    std::lock_guard lock(mutex_);
    EndOpenLine();
    const std::uint64_t start = head_;
    Write(std::string_view(text).substr(0, kLongestLine));
    PushLine(Stream::kNote, start, head_);
}

void OutputLog::Flush() {
    std::lock_guard lock(mutex_);
    EndOpenLine();
}

void OutputLog::Clear() {
    std::lock_guard lock(mutex_);
    markCount_ = 0;
    markHead_ = 0;
    hasOpen_ = false;
    tail_ = head_;
    openStart_ = head_;
    // What a flood made the rings grow to goes back.
    std::vector<char>(kFirstBytes).swap(bytes_);
    std::vector<Mark>(kFirstMarks).swap(marks_);
}

void OutputLog::SetMaxLines(std::size_t maxLines) {
    std::lock_guard lock(mutex_);
    maxLines_ = std::max<std::size_t>(maxLines, 1);
    while (markCount_ > maxLines_) {
        DropOldest();
    }
}

std::vector<OutputLog::Line> OutputLog::LinesAfter(std::uint64_t after) const {
    return LinesAfter(after, std::numeric_limits<std::size_t>::max());
}

std::vector<OutputLog::Line> OutputLog::LinesAfter(std::uint64_t after, std::size_t most) const {
    std::string text;
    std::vector<Mark> marks;
    std::uint64_t firstNumber = 0;
    {
        // Only copies under the lock, so a reader that appends meanwhile waits the least.
        std::lock_guard lock(mutex_);
        if (markCount_ == 0 || after >= lastNumber_ || most == 0) {
            return {};
        }
        // Numbers are consecutive, so the first wanted line is found by arithmetic.
        const std::uint64_t first = lastNumber_ - markCount_ + 1;
        const std::size_t skip = after < first ? 0 : static_cast<std::size_t>(after - first + 1);
        const std::size_t count = std::min(most, markCount_ - skip);
        firstNumber = first + skip;
        marks.reserve(count);
        for (std::size_t i = skip; i < skip + count; ++i) {
            marks.push_back(MarkAt(i));
        }
        // The lines lie one after the other, so their bytes are one run.
        const std::uint64_t from = marks.front().start;
        text.resize(static_cast<std::size_t>(marks.back().start + marks.back().length - from));
        Copy(from, text.size(), text.data());
    }
    std::vector<Line> lines;
    lines.reserve(marks.size());
    const std::uint64_t from = marks.front().start;
    for (const Mark& mark : marks) {
        lines.push_back({firstNumber++, mark.stream,
                         text.substr(static_cast<std::size_t>(mark.start - from), mark.length)});
    }
    return lines;
}

std::uint64_t OutputLog::LastNumber() const {
    std::lock_guard lock(mutex_);
    return lastNumber_;
}

std::size_t OutputLog::LineCount() const {
    std::lock_guard lock(mutex_);
    return markCount_;
}

OutputLog::ListenerId OutputLog::AddListener(std::function<void()> news) {
    std::lock_guard lock(mutex_);
    listeners_.push_back({nextListener_, std::move(news), false});
    return nextListener_++;
}

void OutputLog::RemoveListener(ListenerId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [id](const Listener& listener) { return listener.id == id; });
    anyWaiting_ = std::any_of(listeners_.begin(), listeners_.end(),
                              [](const Listener& listener) { return listener.waiting; });
}

bool OutputLog::AwaitNews(ListenerId id, std::uint64_t seen) {
    std::lock_guard lock(mutex_);
    if (lastNumber_ > seen) {
        return false;
    }
    for (Listener& listener : listeners_) {
        if (listener.id == id) {
            listener.waiting = true;
            anyWaiting_ = true;
        }
    }
    return true;
}

void OutputLog::Tell() {
    for (Listener& listener : listeners_) {
        if (listener.waiting) {
            listener.waiting = false;
            listener.news();
        }
    }
    anyWaiting_ = false;
}

void OutputLog::EndOpenLine() {
    if (hasOpen_) {
        hasOpen_ = false;
        PushLine(openStream_, openStart_, head_);
    }
}

void OutputLog::PushLine(Stream stream, std::uint64_t start, std::uint64_t end) {
    if (markCount_ == marks_.size()) {
        std::vector<Mark> grown(marks_.size() * 2);
        for (std::size_t i = 0; i < markCount_; ++i) {
            grown[i] = MarkAt(i);
        }
        marks_.swap(grown);
        markHead_ = 0;
    }
    marks_[(markHead_ + markCount_) & (marks_.size() - 1)] = {
        start, static_cast<std::uint32_t>(end - start), stream};
    ++markCount_;
    ++lastNumber_;
    openStart_ = head_;
    while (markCount_ > maxLines_) {
        DropOldest();
    }
    if (anyWaiting_) {
        Tell();
    }
}

void OutputLog::DropOldest() {
    markHead_ = (markHead_ + 1) & (marks_.size() - 1);
    --markCount_;
    tail_ = markCount_ > 0 ? MarkAt(0).start : openStart_;
}

void OutputLog::Write(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    Reserve(bytes.size());
    const std::size_t mask = bytes_.size() - 1;
    const std::size_t at = static_cast<std::size_t>(head_) & mask;
    const std::size_t first = std::min(bytes.size(), bytes_.size() - at);
    std::memcpy(bytes_.data() + at, bytes.data(), first);
    std::memcpy(bytes_.data(), bytes.data() + first, bytes.size() - first);
    head_ += bytes.size();
}

void OutputLog::Reserve(std::size_t more) {
    // Past the bound in bytes the oldest lines make room; the open line always fits, being
    // shorter than the longest line.
    while (markCount_ > 0 && head_ + more - tail_ > kMostBytes) {
        DropOldest();
    }
    const std::uint64_t needed = head_ + more - tail_;
    if (needed <= bytes_.size()) {
        return;
    }
    std::vector<char> grown(std::bit_ceil(static_cast<std::size_t>(needed)));
    const std::size_t mask = grown.size() - 1;
    for (std::uint64_t at = tail_; at < head_;) {
        // Runs that are unbroken in the old ring and in the new one.
        const std::size_t oldAt = static_cast<std::size_t>(at) & (bytes_.size() - 1);
        const std::size_t newAt = static_cast<std::size_t>(at) & mask;
        const std::size_t run = std::min(
            {static_cast<std::size_t>(head_ - at), bytes_.size() - oldAt, grown.size() - newAt});
        std::memcpy(grown.data() + newAt, bytes_.data() + oldAt, run);
        at += run;
    }
    bytes_.swap(grown);
}

void OutputLog::Copy(std::uint64_t from, std::size_t size, char* to) const {
    const std::size_t at = static_cast<std::size_t>(from) & (bytes_.size() - 1);
    const std::size_t first = std::min(size, bytes_.size() - at);
    std::memcpy(to, bytes_.data() + at, first);
    std::memcpy(to + first, bytes_.data(), size - first);
}

}  // namespace tolvar
