#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string_view>

namespace tolvar {

// Tells when the output collected for a query has come to its end. The channel does not
// understand eserver's answers, so it goes by their timing: an answer has ended once nothing
// that could belong to it has come for the quiet span.
//
// What may still belong to the answer is any piece but a lone log line. eserver writes a log
// line by itself, in one write, between answers and at any time; an answer comes in pieces that
// are not aligned to lines or that hold several lines at once, close together. So a piece that
// is exactly one whole line, that starts a line, and that comes after a pause of at least
// kLinePause is taken as a log line: it does not extend the quiet span, it only has to be
// kLinePause old itself, so that a line that is the start of a longer answer cannot be taken
// for the whole of it. Log lines at any interval longer than kLinePause thus leave the end of an
// answer as it was; output that never pauses that long (a flood) keeps the answer growing until
// the longest wait. An answer written a line at a time with a pause before every line looks like
// log lines and may end early; and the first piece after the acceptance always counts as answer.
// A test that finds the answer quiet but a lone line just in looks again once the line is old
// enough (see RecheckAt).
//
// Times are passed in, so the rule is tested without waiting. Not thread-safe: the session
// guards it with its output lock.
class AnswerWatch {
  public:
    using Clock = std::chrono::steady_clock;
    // Longer than the pauses of a server that writes an answer in small pieces (100 ms in the
    // worst case seen) with room for a busy machine, and short enough that an answer that is in
    // within 250 ms of the command is still delivered at the first test, 500 ms after it.
    static constexpr std::chrono::milliseconds kQuiet{250};
    // Pieces of one answer follow each other within a few milliseconds also on a busy machine;
    // log lines come further apart.
    static constexpr std::chrono::milliseconds kLinePause{30};

    // A query was accepted: what comes from now on is its answer.
    void Accept();
    // `piece` of output came at `now`: all that one read returned.
    void Arrived(Clock::time_point now, std::string_view piece);
    // The same for the text of one read that comes in several pieces, without joining them.
    void Arrived(Clock::time_point now, std::span<const std::string_view> pieces);
    // Whether the answer has come and ended by `now`.
    bool Settled(Clock::time_point now) const;
    // When the answer has been quiet for the span by `now` and only a lone line is still too
    // young: the moment that line is old enough, so a test can look again then instead of on
    // its usual beat, which log lines at a steady interval could keep missing.
    std::optional<Clock::time_point> RecheckAt(Clock::time_point now) const;

  private:
    // Of the whole output, across queries: a log line may directly follow the last answer.
    std::optional<Clock::time_point> lastArrival_;
    bool atLineStart_ = true;
    // Of the current answer.
    std::optional<Clock::time_point> firstArrival_;
    Clock::time_point lastGrowth_{};
};

}  // namespace tolvar
