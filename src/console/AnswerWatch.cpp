#include "console/AnswerWatch.h"

namespace tolvar {

void AnswerWatch::Accept() {
    firstArrival_.reset();
}

void AnswerWatch::Arrived(Clock::time_point now, std::string_view piece) {
    if (piece.empty()) {
        return;
    }
    const bool afterPause = !lastArrival_ || now - *lastArrival_ >= kLinePause;
    const bool oneWholeLine = atLineStart_ && piece.find('\n') == piece.size() - 1;
    if (!firstArrival_) {
        firstArrival_ = now;
        lastGrowth_ = now;
    } else if (!(afterPause && oneWholeLine)) {
        lastGrowth_ = now;
    }
    lastArrival_ = now;
    atLineStart_ = piece.back() == '\n';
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
