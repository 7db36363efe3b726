#include "console/OutputLog.h"

#include "console/LineFeeds.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tolvar {
namespace {

// Small while the server is quiet; the rings grow with a flood, to what its kept lines need.
constexpr std::size_t kFirstBytes = 4096;
constexpr std::size_t kFirstStretches = 16;
// Finding a line by its number looks at most at about this many bytes.
constexpr std::uint64_t kStretchBytes = 64 * 1024;

}  // namespace

OutputLog::OutputLog(std::size_t maxLines)
    : maxLines_(std::max<std::size_t>(maxLines, 1)),
      bytes_(kFirstBytes, kMostBytes),
      stretches_(kFirstStretches) {}

std::uint64_t OutputLog::Append(Stream stream, std::string_view piece) {
    std::lock_guard lock(mutex_);
    const std::uint64_t at = head_;
    AppendLocked(stream, piece);
    return at;
}

std::uint64_t OutputLog::Append(Stream stream, std::span<const std::string_view> pieces) {
    std::lock_guard lock(mutex_);
    const std::uint64_t at = head_;
    for (std::string_view piece : pieces) {
        AppendLocked(stream, piece);
    }
    return at;
}

void OutputLog::AppendLocked(Stream stream, std::string_view piece) {
    if (hasOpen_ && openStream_ != stream) {
        EndOpenLine();
    }
    while (!piece.empty()) {
        if (!stretchOpen_ || StretchAt(stretchCount_ - 1).stream != stream) {
            BeginStretch(stream);
        }
        // A line that never ends is cut at the longest length and goes on in the next one.
        const std::size_t take =
            std::min<std::size_t>(piece.size(), kLongestLine - (head_ - openStart_));
        const std::uint64_t at = head_;
        Write(piece.substr(0, take));
        CountLines(piece.substr(0, take), at);
        piece.remove_prefix(take);
        hasOpen_ = head_ > openStart_;
        openStream_ = stream;
        if (head_ - openStart_ >= kLongestLine) {
            EndOpenLine();
        } else if (openStart_ - StretchAt(stretchCount_ - 1).start >= kStretchBytes) {
            BeginStretch(stream);
        }
    }
}

void OutputLog::CountLines(std::string_view written, std::uint64_t at) {
    // Only counted: where each line begins is found when a view asks for it.
    const std::size_t ended = CountLineFeeds(written.data(), written.data() + written.size());
    if (ended == 0) {
        return;
    }
    const auto* last = static_cast<const char*>(memrchr(written.data(), '\n', written.size()));
    openStart_ = at + static_cast<std::uint64_t>(last - written.data()) + 1;
    Ended(ended);
}

void OutputLog::Ended(std::uint64_t lines) {
    lastNumber_ += lines;
    keptLines_ = static_cast<std::size_t>(
        std::min<std::uint64_t>(keptLines_ + lines, static_cast<std::uint64_t>(maxLines_)));
    if (anyWaiting_) {
        Tell();
    }
}

void OutputLog::EndOpenLine() {
    if (hasOpen_) {
        hasOpen_ = false;
        openStart_ = head_;
        // The line ended without a line feed, so the next one begins a stretch of its own.
        stretchOpen_ = false;
        Ended(1);
    }
}

void OutputLog::BeginStretch(Stream stream) {
    stretchOpen_ = true;
    if (stretchCount_ > 0) {
        Stretch& last = stretches_[(stretchHead_ + stretchCount_ - 1) & (stretches_.size() - 1)];
        if (last.number == lastNumber_ + 1 && last.start == openStart_) {
            last.stream = stream;  // it holds nothing yet
            return;
        }
    }
    if (stretchCount_ == stretches_.size()) {
        Settle();
    }
    if (stretchCount_ == stretches_.size()) {
        BareArray<Stretch> grown(stretches_.size() * 2);
        for (std::size_t i = 0; i < stretchCount_; ++i) {
            grown[i] = StretchAt(i);
        }
        stretches_.swap(grown);
        stretchHead_ = 0;
    }
    stretches_[(stretchHead_ + stretchCount_) & (stretches_.size() - 1)] = {
        openStart_, lastNumber_ + 1, stream};
    ++stretchCount_;
}

void OutputLog::AddNote(const std::string& text) {
    std::lock_guard lock(mutex_);
    EndOpenLine();
    BeginStretch(Stream::kNote);
    Write(std::string_view(text).substr(0, kLongestLine));
    openStart_ = head_;
    stretchOpen_ = false;
    Ended(1);
}

void OutputLog::Flush() {
    std::lock_guard lock(mutex_);
    EndOpenLine();
}

void OutputLog::Clear() {
    std::lock_guard lock(mutex_);
    keptLines_ = 0;
    hasOpen_ = false;
    openStart_ = head_;
    tail_ = head_;
    tailNumber_ = lastNumber_ + 1;
    stretchHead_ = 0;
    stretchCount_ = 0;
    stretchOpen_ = false;
    // What a flood made the rings grow to goes back, but for the bytes kept by position, which
    // go back to their places in the smaller ring.
    std::string kept;
    if (keepFrom_ < head_) {
        kept.resize(static_cast<std::size_t>(head_ - keepFrom_));
        Copy(keepFrom_, kept.size(), kept.data());
    }
    bytes_.Shrink();
    bytes_.Grow(kept.size(), head_, head_);
    Put(head_ - kept.size(), kept);
    BareArray<Stretch>(kFirstStretches).swap(stretches_);
}

void OutputLog::KeepBytesFrom(std::uint64_t position) {
    std::lock_guard lock(mutex_);
    // What is gone already cannot be kept.
    keepFrom_ = std::max(position, Floor());
}

std::size_t OutputLog::CopyBytes(std::uint64_t from, std::size_t size, std::string& to) const {
    std::lock_guard lock(mutex_);
    const std::uint64_t begin = std::max(from, Floor());
    const std::uint64_t end = std::min(from + size, head_);
    if (begin >= end) {
        return 0;
    }
    const std::size_t count = static_cast<std::size_t>(end - begin);
    const std::size_t at = to.size();
    to.resize(at + count);
    Copy(begin, count, to.data() + at);
    return count;
}

void OutputLog::SetMaxLines(std::size_t maxLines) {
    std::lock_guard lock(mutex_);
    maxLines_ = std::max<std::size_t>(maxLines, 1);
    keptLines_ = std::min(keptLines_, maxLines_);
}

std::vector<OutputLog::Line> OutputLog::LinesAfter(std::uint64_t after) const {
    return LinesAfter(after, std::numeric_limits<std::size_t>::max());
}

std::vector<OutputLog::Line> OutputLog::LinesAfter(std::uint64_t after, std::size_t most) const {
    std::string text;
    std::vector<Stretch> stretches;
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    std::uint64_t number = 0;
    {
        // Only copies under the lock, so a reader that appends meanwhile waits the least: the
        // stretches that hold the lines wanted, and their bytes, from the first line's stretch
        // (or the kept part of it) to the end of the last one's.
        std::lock_guard lock(mutex_);
        if (keptLines_ == 0 || after >= lastNumber_ || most == 0) {
            return {};
        }
        first = std::max(after + 1, FirstKept());
        count = std::min<std::uint64_t>(most, lastNumber_ - first + 1);
        const std::size_t from = StretchOf(first);
        const std::size_t to = StretchOf(first + count - 1);
        std::uint64_t begin = StretchAt(from).start;
        number = StretchAt(from).number;
        if (tailNumber_ > number) {
            begin = tail_;
            number = tailNumber_;
        }
        stretches.reserve(to - from + 1);
        for (std::size_t i = from; i <= to; ++i) {
            Stretch stretch = StretchAt(i);
            stretch.start = i == from ? 0 : stretch.start - begin;
            stretches.push_back(stretch);
        }
        text.resize(static_cast<std::size_t>(StretchEnd(to) - begin));
        Copy(begin, text.size(), text.data());
    }
    const char* const bytes = text.data();
    std::size_t at = 0;
    std::size_t stretch = 0;
    const auto stretchEnd = [&] {
        return stretch + 1 < stretches.size()
                   ? static_cast<std::size_t>(stretches[stretch + 1].start)
                   : text.size();
    };
    if (first > number) {
        // Lines of one stretch before its last end at line feeds.
        std::uint64_t skip = first - number;
        at = static_cast<std::size_t>(SkipLineFeeds(bytes, bytes + stretchEnd(), skip) - bytes);
        number = first;
    }
    std::vector<Line> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i, ++number) {
        while (stretch + 1 < stretches.size() && stretches[stretch + 1].number <= number) {
            ++stretch;
            at = static_cast<std::size_t>(stretches[stretch].start);
        }
        const std::size_t end = stretchEnd();
        const Stream stream = stretches[stretch].stream;
        const void* feed =
            stream == Stream::kNote ? nullptr : std::memchr(bytes + at, '\n', end - at);
        if (feed == nullptr) {
            // A note, or a line that ended without a line feed where its stretch ends.
            lines.push_back({number, stream, text.substr(at, end - at)});
            at = end;
            continue;
        }
        const std::size_t feedAt = static_cast<std::size_t>(static_cast<const char*>(feed) - bytes);
        const bool carriageReturn = feedAt > at && bytes[feedAt - 1] == '\r';
        lines.push_back({number, stream, text.substr(at, feedAt - at - (carriageReturn ? 1 : 0))});
        at = feedAt + 1;
    }
    return lines;
}

std::uint64_t OutputLog::LastNumber() const {
    std::lock_guard lock(mutex_);
    return lastNumber_;
}

std::size_t OutputLog::LineCount() const {
    std::lock_guard lock(mutex_);
    return keptLines_;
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

std::size_t OutputLog::StretchOf(std::uint64_t number) const {
    // The last stretch that begins at or before the line; numbers grow from stretch to stretch.
    std::size_t low = 0;
    std::size_t high = stretchCount_;
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (StretchAt(middle).number <= number) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}

std::uint64_t OutputLog::StretchEnd(std::size_t index) const {
    return index + 1 < stretchCount_ ? StretchAt(index + 1).start : head_;
}

std::uint64_t OutputLog::Locate(std::uint64_t number) const {
    // Where the kept line begins: in its stretch, every line before it ended at a line feed.
    const std::size_t index = StretchOf(number);
    const Stretch& stretch = StretchAt(index);
    std::uint64_t from = stretch.start;
    std::uint64_t base = stretch.number;
    if (tailNumber_ > base) {
        // The stretch's first bytes may be gone; the tail begins a line of it.
        from = tail_;
        base = tailNumber_;
    }
    return SkipFeeds(from, StretchEnd(index), number - base);
}

void OutputLog::Settle() {
    // The tail moves up to the oldest kept line, and the stretches before it go.
    const std::uint64_t first = FirstKept();
    if (tailNumber_ < first) {
        tail_ = keptLines_ == 0 ? openStart_ : Locate(first);
        tailNumber_ = first;
    }
    DropStretches();
}

void OutputLog::DropStretches() {
    while (stretchCount_ > 1 && StretchAt(1).number <= tailNumber_) {
        stretchHead_ = (stretchHead_ + 1) & (stretches_.size() - 1);
        --stretchCount_;
    }
}

void OutputLog::DropBefore(std::uint64_t position) {
    // The oldest lines go until the first kept one begins at `position` or later; the open line
    // stays in any case. Needs a settled tail.
    while (keptLines_ > 0 && tail_ < position) {
        const std::size_t index = StretchOf(tailNumber_);
        const Stretch& stretch = StretchAt(index);
        const std::uint64_t end = StretchEnd(index);
        std::uint64_t feed = end;
        if (end > position && stretch.stream != Stream::kNote) {
            feed = NextFeed(std::max(tail_, position - 1), end);
        }
        if (feed < end) {
            tailNumber_ += CountFeeds(tail_, feed) + 1;
            tail_ = feed + 1;
        } else if (index + 1 < stretchCount_) {
            tail_ = StretchAt(index + 1).start;
            tailNumber_ = StretchAt(index + 1).number;
        } else {
            tail_ = openStart_;
            tailNumber_ = lastNumber_ + 1;
        }
        keptLines_ = static_cast<std::size_t>(
            std::min<std::uint64_t>(keptLines_, lastNumber_ + 1 - tailNumber_));
        DropStretches();
    }
}

void OutputLog::Write(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    Reserve(bytes.size());
    Put(head_, bytes);
    head_ += bytes.size();
}

void OutputLog::Put(std::uint64_t position, std::string_view bytes) {
    const std::size_t mask = bytes_.size() - 1;
    const std::size_t at = static_cast<std::size_t>(position) & mask;
    const std::size_t first = std::min(bytes.size(), bytes_.size() - at);
    std::memcpy(bytes_.data() + at, bytes.data(), first);
    std::memcpy(bytes_.data(), bytes.data() + first, bytes.size() - first);
}

void OutputLog::Reserve(std::size_t more) {
    if (head_ + more - Floor() > std::min(bytes_.size(), kMostBytes)) {
        // The room is needed: the lines let go of meanwhile make it first. Past the bound in
        // bytes the oldest kept lines go as well, and so do the bytes kept by position; the
        // open line always fits, being shorter than the longest line.
        Settle();
        if (head_ + more - tail_ > kMostBytes) {
            DropBefore(head_ + more - kMostBytes);
        }
        if (keepFrom_ < head_ && head_ + more - keepFrom_ > kMostBytes) {
            keepFrom_ = head_ + more - kMostBytes;
        }
    }
    const std::uint64_t floor = Floor();
    const std::uint64_t needed = head_ + more - floor;
    if (needed <= bytes_.size()) {
        return;
    }
    bytes_.Grow(static_cast<std::size_t>(needed), floor, head_);
}

void OutputLog::Copy(std::uint64_t from, std::size_t size, char* to) const {
    const std::size_t at = static_cast<std::size_t>(from) & (bytes_.size() - 1);
    const std::size_t first = std::min(size, bytes_.size() - at);
    std::memcpy(to, bytes_.data() + at, first);
    std::memcpy(to + first, bytes_.data(), size - first);
}

std::size_t OutputLog::CountFeeds(std::uint64_t from, std::uint64_t to) const {
    std::size_t count = 0;
    while (from < to) {
        const std::size_t at = static_cast<std::size_t>(from) & (bytes_.size() - 1);
        const std::size_t run =
            static_cast<std::size_t>(std::min<std::uint64_t>(to - from, bytes_.size() - at));
        count += CountLineFeeds(bytes_.data() + at, bytes_.data() + at + run);
        from += run;
    }
    return count;
}

std::uint64_t OutputLog::NextFeed(std::uint64_t from, std::uint64_t to) const {
    while (from < to) {
        const std::size_t at = static_cast<std::size_t>(from) & (bytes_.size() - 1);
        const std::size_t run =
            static_cast<std::size_t>(std::min<std::uint64_t>(to - from, bytes_.size() - at));
        if (const void* feed = std::memchr(bytes_.data() + at, '\n', run)) {
            return from + static_cast<std::uint64_t>(static_cast<const char*>(feed) -
                                                     (bytes_.data() + at));
        }
        from += run;
    }
    return to;
}

std::uint64_t OutputLog::SkipFeeds(std::uint64_t from, std::uint64_t to,
                                   std::uint64_t count) const {
    while (from < to && count > 0) {
        const std::size_t at = static_cast<std::size_t>(from) & (bytes_.size() - 1);
        const std::size_t run =
            static_cast<std::size_t>(std::min<std::uint64_t>(to - from, bytes_.size() - at));
        const char* const begin = bytes_.data() + at;
        from += static_cast<std::uint64_t>(SkipLineFeeds(begin, begin + run, count) - begin);
    }
    return from;
}

}  // namespace tolvar
