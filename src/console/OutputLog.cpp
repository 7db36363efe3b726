#include "console/OutputLog.h"

#include "console/LineFeeds.h"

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
        const std::size_t take =
            std::min<std::size_t>(piece.size(), kLongestLine - (head_ - openStart_));
        const std::uint64_t at = head_;
        Write(piece.substr(0, take));
        MarkLines(stream, piece.substr(0, take), at);
        piece.remove_prefix(take);
        hasOpen_ = head_ > openStart_;
        openStream_ = stream;
        if (head_ - openStart_ >= kLongestLine) {
            EndOpenLine();
        }
    }
}

void OutputLog::MarkLines(Stream stream, std::string_view written, std::uint64_t at) {
    // Every line the bytes end gets a mark; the line feeds stay in the ring between the lines.
    // The counts are kept in locals for the loop, which runs once per line of a flood.
    if (marks_.size() < maxLines_ && markCount_ + written.size() > marks_.size()) {
        GrowMarks(std::min(maxLines_, markCount_ + written.size()));
    }
    Mark* const marks = marks_.data();
    const std::size_t mask = marks_.size() - 1;
    const std::size_t maxLines = maxLines_;
    std::size_t head = markHead_;
    std::size_t count = markCount_;
    std::uint64_t start = openStart_;
    std::uint64_t pushed = 0;
    const char* const begin = written.data();
    const char* const end = begin + written.size();
    ForEachLineFeed(begin, end, [&](const char* feed) {
        const std::uint64_t feedAt = at + static_cast<std::uint64_t>(feed - begin);
        // The byte before it is looked at where it came from while it is in these bytes.
        const bool carriageReturn =
            feedAt > start && (feed > begin ? feed[-1] : ByteAt(feedAt - 1)) == '\r';
        if (count >= maxLines) {
            head = (head + 1) & mask;
            --count;
        }
        marks[(head + count) & mask] = {
            start, static_cast<std::uint32_t>(feedAt - (carriageReturn ? 1 : 0) - start), stream};
        ++count;
        ++pushed;
        start = feedAt + 1;
    });
    if (pushed == 0) {
        return;
    }
    markHead_ = head;
    markCount_ = count;
    openStart_ = start;
    tail_ = marks_[markHead_].start;
    lastNumber_ += pushed;
    if (anyWaiting_) {
        Tell();
    }
}

void OutputLog::GrowMarks(std::size_t least) {
    BareArray<Mark> grown(std::bit_ceil(std::max(least, marks_.size() + 1)));
    for (std::size_t i = 0; i < markCount_; ++i) {
        grown[i] = MarkAt(i);
    }
    marks_.swap(grown);
    markHead_ = 0;
}

void OutputLog::AddNote(const std::string& text) {
    std::lock_guard lock(mutex_);
    EndOpenLine();
    const std::uint64_t start = head_;
    Write(std::string_view(text).substr(0, kLongestLine));
    PushLine(Stream::kNote, start, head_);
    openStart_ = head_;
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
    BareArray<char>(kFirstBytes).swap(bytes_);
    BareArray<Mark>(kFirstMarks).swap(marks_);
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

void OutputLog::Listener::Stop() {
    std::lock_guard lock(mutex_);
    news_ = nullptr;
}

void OutputLog::Listener::Call() {
    std::lock_guard lock(mutex_);
    if (news_) {
        news_();
    }
}

void OutputLog::AddListener(const std::shared_ptr<Listener>& listener) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [](const Listening& listening) { return listening.held.expired(); });
    listeners_.push_back({listener.get(), listener, false});
}

bool OutputLog::AwaitNews(const Listener& listener, std::uint64_t seen) {
    std::lock_guard lock(mutex_);
    if (lastNumber_ > seen) {
        return false;
    }
    for (Listening& listening : listeners_) {
        if (listening.listener == &listener) {
            listening.waiting = true;
            anyWaiting_ = true;
        }
    }
    return true;
}

void OutputLog::Tell() {
    for (Listening& listening : listeners_) {
        if (!listening.waiting) {
            continue;
        }
        listening.waiting = false;
        if (const std::shared_ptr<Listener> listener = listening.held.lock()) {
            listener->Call();
        }
    }
    anyWaiting_ = false;
}

void OutputLog::EndOpenLine() {
    if (hasOpen_) {
        hasOpen_ = false;
        PushLine(openStream_, openStart_, head_);
        openStart_ = head_;
    }
}

void OutputLog::PushLine(Stream stream, std::uint64_t start, std::uint64_t end) {
    // A full log lets its oldest line go first, so the marks grow only to the bound.
    if (markCount_ >= maxLines_) {
        DropOldest();
    }
    if (markCount_ == marks_.size()) {
        GrowMarks(markCount_ + 1);
    }
    marks_[(markHead_ + markCount_) & (marks_.size() - 1)] = {
        start, static_cast<std::uint32_t>(end - start), stream};
    ++markCount_;
    ++lastNumber_;
    if (anyWaiting_) {
        Tell();
    }
}

void OutputLog::DropOldest() {
    markHead_ = (markHead_ + 1) & (marks_.size() - 1);
    --markCount_;
    tail_ = markCount_ > 0 ? marks_[markHead_].start : openStart_;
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
    BareArray<char> grown(std::bit_ceil(static_cast<std::size_t>(needed)));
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
