#include "console/OutputLog.h"

#include <algorithm>

namespace tolvar {

void OutputLog::Append(Stream stream, std::string_view piece) {
    std::lock_guard lock(mutex_);
    if (hasOpen_ && openStream_ != stream) {
        EndOpenLine();
    }
    while (!piece.empty()) {
        const std::size_t lineFeed = piece.find('\n');
        if (lineFeed == std::string_view::npos) {
            open_.append(piece);
            openStream_ = stream;
            hasOpen_ = true;
            return;
        }
        open_.append(piece.substr(0, lineFeed));
        if (!open_.empty() && open_.back() == '\r') {
            open_.pop_back();
        }
        Push(stream, std::move(open_));
        open_.clear();
        hasOpen_ = false;
        piece.remove_prefix(lineFeed + 1);
    }
}

void OutputLog::AddNote(const std::string& text) {
    std::lock_guard lock(mutex_);
    EndOpenLine();
    Push(Stream::kNote, text);
}

void OutputLog::Flush() {
    std::lock_guard lock(mutex_);
    EndOpenLine();
}

void OutputLog::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    open_.clear();
    hasOpen_ = false;
}

void OutputLog::SetMaxLines(std::size_t maxLines) {
    std::lock_guard lock(mutex_);
    maxLines_ = std::max<std::size_t>(maxLines, 1);
    while (lines_.size() > maxLines_) {
        lines_.pop_front();
    }
}

std::vector<OutputLog::Line> OutputLog::LinesAfter(std::uint64_t after) const {
    return LinesAfter(after, lines_.max_size());
}

std::vector<OutputLog::Line> OutputLog::LinesAfter(std::uint64_t after, std::size_t most) const {
    std::lock_guard lock(mutex_);
    std::vector<Line> lines;
    if (lines_.empty() || after >= lastNumber_) {
        return lines;
    }
    // Numbers are consecutive, so the first wanted line is found by arithmetic.
    const std::uint64_t first = lines_.front().number;
    const std::size_t skip = after < first ? 0 : static_cast<std::size_t>(after - first + 1);
    const std::size_t count = std::min(most, lines_.size() - skip);
    const auto from = lines_.begin() + static_cast<std::ptrdiff_t>(skip);
    lines.assign(from, from + static_cast<std::ptrdiff_t>(count));
    return lines;
}

std::uint64_t OutputLog::LastNumber() const {
    std::lock_guard lock(mutex_);
    return lastNumber_;
}

std::size_t OutputLog::LineCount() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

void OutputLog::EndOpenLine() {
    if (hasOpen_) {
        Push(openStream_, std::move(open_));
        open_.clear();
        hasOpen_ = false;
    }
}

void OutputLog::Push(Stream stream, std::string text) {
    lines_.push_back({++lastNumber_, stream, std::move(text)});
    if (lines_.size() > maxLines_) {
        lines_.pop_front();
    }
}

}  // namespace tolvar
