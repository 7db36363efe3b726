#include "console/AnswerWatch.h"

namespace tolvar {

void AnswerWatch::Accept() {
    firstArrival_.reset();
}

void AnswerWatch::Arrived(Clock::time_point now, std::string_view piece) {
    Arrived(now, std::span<const std::string_view>(&piece, 1));
}

void AnswerWatch::Arrived(Clock::time_point now, std::span<const std::string_view> pieces) {
    std::size_t size = 0;
    std::size_t firstLineFeed = std::string_view::npos;
    char last = 0;
    for (std::string_view piece : pieces) {
        if (firstLineFeed == std::string_view::npos) {
            const std::size_t found = piece.find('\n');
            firstLineFeed = found == std::string_view::npos ? found : size + found;
        }
        size += piece.size();
        last = piece.empty() ? last : piece.back();
    }
    if (size == 0) {
        return;
    }
    const bool afterPause = !lastArrival_ || now - *lastArrival_ >= kLinePause;
    const bool oneWholeLine = atLineStart_ && firstLineFeed == size - 1;
    if (!firstArrival_) {
        firstArrival_ = now;
        lastGrowth_ = now;
    } else if (!(afterPause && oneWholeLine)) {
        lastGrowth_ = now;
    }
    lastArrival_ = now;
    atLineStart_ = last == '\n';
}

bool AnswerWatch::Settled(Clock::time_point now) const {
    return firstArrival_ && now - lastGrowth_ >= kQuiet && now - *lastArrival_ >= kLinePause;
}

std::optional<AnswerWatch::Clock::time_point> AnswerWatch::RecheckAt(Clock::time_point now) const {
    if (!firstArrival_ || now - lastGrowth_ < kQuiet || now - *lastArrival_ >= kLinePause) {
        return std::nullopt;
    }
    return *lastArrival_ + kLinePause;
}

}  // namespace tolvar
