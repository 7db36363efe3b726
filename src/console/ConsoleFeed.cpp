#include "console/ConsoleFeed.h"

#include <algorithm>

namespace tolvar {
namespace {

// The log's lines `from` to `to`, or those of them it still holds.
std::vector<OutputLog::Line> Lines(const OutputLog& log, std::uint64_t from, std::uint64_t to) {
    std::vector<OutputLog::Line> lines =
        log.LinesAfter(from - 1, static_cast<std::size_t>(to - from + 1));
    // A log that has let the first ones go goes on past `to`.
    while (!lines.empty() && lines.back().number > to) {
        lines.pop_back();
    }
    return lines;
}

}  // namespace

ConsoleFeed::ConsoleFeed(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

void ConsoleFeed::SetCapacity(std::size_t capacity) {
    capacity_ = std::max<std::size_t>(capacity, 1);
    if (Held() > capacity_) {
        first_ = last_ - capacity_ + 1;
    }
}

std::uint64_t ConsoleFeed::Lowest() const {
    return std::max(floor_, last_ >= capacity_ ? last_ - capacity_ + 1 : 1);
}

ConsoleFeed::Changes ConsoleFeed::Next(const OutputLog& log, std::size_t inView, bool followsEnd) {
    Changes changes;
    std::size_t room = Allowance();
    lastFrame_ = Held() >= capacity_ ? Frame::kFull : Frame::kRoom;
    const std::uint64_t newest = log.LastNumber();
    if (newest > last_) {
        const std::uint64_t pending = newest - last_;
        // When more has come than a frame takes, the newest lines are what belongs in view:
        // start again from them. A view scrolled up is looking at older lines and takes the new
        // ones at the frames' pace, unless they are more than it can hold.
        bool restart = pending > capacity_ || (pending > room && (followsEnd || Held() == 0));
        if (!restart) {
            changes.after = Lines(log, last_ + 1, last_ + std::min<std::uint64_t>(pending, room));
            // Lines the log has let go would leave a gap: start again from those it holds.
            restart = changes.after.empty() || changes.after.front().number != last_ + 1;
        }
        if (restart) {
            // Only what fills the view: emptying a full view costs a frame's share by itself,
            // and the older lines come in the next frames.
            const std::uint64_t take =
                std::min<std::uint64_t>(capacity_, std::max<std::uint64_t>(inView, kLeastLines));
            const std::uint64_t from = std::max(newest >= take ? newest - take + 1 : 1, floor_);
            changes.after = Lines(log, from, newest);
            if (changes.after.empty()) {
                return {};  // the log holds none of them; the view keeps what it has
            }
            changes.restart = true;
            first_ = changes.after.front().number;
            last_ = changes.after.back().number;
            lastFrame_ = Frame::kRestart;
            return changes;
        }
        last_ = changes.after.back().number;
        if (Held() > capacity_) {
            first_ = last_ - capacity_ + 1;
        }
        room -= std::min(room, changes.after.size());
    }
    if (room > 0) {
        TakeBacklog(log, room, changes);
    }
    return changes;
}

void ConsoleFeed::TakeBacklog(const OutputLog& log, std::size_t most, Changes& changes) {
    const std::uint64_t lowest = Lowest();
    if (Held() == 0 || first_ <= lowest) {
        return;
    }
    // Newest first: the lines just above those shown are the ones the operator scrolls to.
    const std::uint64_t from = first_ - lowest > most ? first_ - most : lowest;
    changes.before = Lines(log, from, first_ - 1);
    if (changes.before.empty()) {
        floor_ = first_;  // the log has let them go
        return;
    }
    first_ = changes.before.front().number;
}

bool ConsoleFeed::Behind(const OutputLog& log) const {
    return log.LastNumber() > last_ || (Held() > 0 && first_ > Lowest());
}

void ConsoleFeed::Cleared() {
    first_ = last_ + 1;
    floor_ = last_ + 1;
}

void ConsoleFeed::Took(std::size_t lines, std::chrono::microseconds spent) {
    if (lines == 0 || lastFrame_ == Frame::kRestart) {
        return;  // emptying the view costs what it held, not what the frame took
    }
    const double perLine = static_cast<double>(spent.count()) / static_cast<double>(lines);
    double& cost = lastFrame_ == Frame::kFull ? fullCost_ : roomCost_;
    cost = 0.75 * cost + 0.25 * perLine;
}

std::size_t ConsoleFeed::Allowance() const {
    const double cost = std::max(Held() >= capacity_ ? fullCost_ : roomCost_, 0.01);
    const double lines = static_cast<double>(kBudget.count()) / cost;
    return static_cast<std::size_t>(
        std::clamp(lines, static_cast<double>(kLeastLines), static_cast<double>(kMostLines)));
}

}  // namespace tolvar
