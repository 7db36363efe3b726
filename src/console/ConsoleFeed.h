#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/OutputLog.h"

namespace tolvar {

// Which lines of the output log a console view of bounded size takes in one frame. The view
// holds one unbroken run of the log's lines. What is in view comes first: when more has come
// than a frame can take, the view starts again from the newest lines, and the older ones it can
// keep come in the following frames, above those shown. So a view that comes back after a time
// away, or looks on during a flood, is up to date in its first frame, and no frame takes the
// whole backlog. How many lines a frame takes follows what the last frames cost.
class ConsoleFeed {
  public:
    struct Changes {
        bool restart = false;                 // empty the view first
        std::vector<OutputLog::Line> before;  // above the first line shown, oldest first
        std::vector<OutputLog::Line> after;   // below the last line shown, oldest first
    };
    // The share of a frame that the view's work may take; the rest is for painting and input.
    static constexpr std::chrono::microseconds kBudget{6000};
    // Lines of one frame whatever the measured cost says: at least a view's height, and at most
    // so many that a frame cannot take long when the cost per line jumps.
    static constexpr std::size_t kLeastLines = 100;
    static constexpr std::size_t kMostLines = 4000;

    // `capacity` is the view's bound: beyond it the view drops its oldest lines.
    explicit ConsoleFeed(std::size_t capacity = OutputLog::kDefaultMaxLines);

    void SetCapacity(std::size_t capacity);
    // The lines of the next frame. `inView` is how many lines the view shows at a time;
    // `followsEnd` whether it shows its last line, so that the newest lines belong in view.
    Changes Next(const OutputLog& log, std::size_t inView, bool followsEnd);
    // The operator emptied the view: the lines shown so far do not come back, new ones do.
    void Cleared();
    // What the last frame's lines cost the view, so that the next frames take about a budget's
    // worth.
    void Took(std::size_t lines, std::chrono::microseconds spent);
    // The most lines the next frame takes.
    std::size_t Allowance() const;
    // The newest line the view holds or has let go; 0 before the first.
    std::uint64_t Newest() const { return last_; }
    // Whether the view still lacks lines that the following frames would take: newer ones,
    // or older ones above those it shows.
    bool Behind(const OutputLog& log) const;

  private:
    // What the last frame did, for the cost it reports.
    enum class Frame { kRoom, kFull, kRestart };

    std::uint64_t Held() const { return first_ > last_ ? 0 : last_ - first_ + 1; }
    // The oldest line the view still wants above those it shows.
    std::uint64_t Lowest() const;
    void TakeBacklog(const OutputLog& log, std::size_t most, Changes& changes);

    std::size_t capacity_;
    // The view holds the lines first_ to last_; none when first_ > last_.
    std::uint64_t first_ = 1;
    std::uint64_t last_ = 0;
    // No line below it is shown again: the operator cleared the view, or the log let it go.
    std::uint64_t floor_ = 1;
    // Microseconds a line costs while the view has room, and once it is full, where each new
    // line also pushes the oldest out; starting values of a release build, adjusted by Took.
    double roomCost_ = 5;
    double fullCost_ = 15;
    Frame lastFrame_ = Frame::kRoom;
};

}  // namespace tolvar
