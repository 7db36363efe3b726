// The lines a bounded console view takes from the log frame by frame: the newest first when more
// has come than a frame takes, the older ones above them in the following frames, and one
// unbroken run of lines in the view at all times.
#include "console/ConsoleFeed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tolvar {
namespace {

using std::chrono::microseconds;

constexpr std::size_t kInView = 30;

// The line numbers a view holds after the feed's changes, its oldest dropped beyond its bound.
class ViewModel {
  public:
    explicit ViewModel(std::size_t capacity) : capacity_(capacity) {}

    void Apply(const ConsoleFeed::Changes& changes) {
        if (changes.restart) {
            lines_.clear();
        }
        for (auto line = changes.before.rbegin(); line != changes.before.rend(); ++line) {
            lines_.push_front(line->number);
        }
        for (const OutputLog::Line& line : changes.after) {
            lines_.push_back(line.number);
        }
        while (lines_.size() > capacity_) {
            lines_.pop_front();
        }
    }
    bool Unbroken() const {
        for (std::size_t i = 1; i < lines_.size(); ++i) {
            if (lines_[i] != lines_[i - 1] + 1) {
                return false;
            }
        }
        return true;
    }
    std::uint64_t First() const { return lines_.empty() ? 0 : lines_.front(); }
    std::uint64_t Last() const { return lines_.empty() ? 0 : lines_.back(); }
    std::size_t Size() const { return lines_.size(); }

  private:
    std::size_t capacity_;
    std::deque<std::uint64_t> lines_;
};

void AddLines(OutputLog& log, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "line\n";
    }
    log.Append(OutputLog::Stream::kOut, text);
}

std::size_t Count(const ConsoleFeed::Changes& changes) {
    return changes.before.size() + changes.after.size();
}

TEST(ConsoleFeedTest, LinesWithinAFrameComeInOrderAndAnIdleLogGivesNothing) {
    OutputLog log;
    ConsoleFeed feed(1000);
    AddLines(log, 10);
    ConsoleFeed::Changes changes = feed.Next(log, kInView, true);
    EXPECT_FALSE(changes.restart);
    EXPECT_TRUE(changes.before.empty());
    ASSERT_EQ(changes.after.size(), 10u);
    EXPECT_EQ(changes.after.front().number, 1u);
    AddLines(log, 5);
    changes = feed.Next(log, kInView, true);
    ASSERT_EQ(changes.after.size(), 5u);
    EXPECT_EQ(changes.after.front().number, 11u);
    changes = feed.Next(log, kInView, true);
    EXPECT_FALSE(changes.restart);
    EXPECT_EQ(Count(changes), 0u);
}

TEST(ConsoleFeedTest, ABacklogComesNewestFirstAndThenAboveInFramesOfTheAllowance) {
    OutputLog log(20000);
    ConsoleFeed feed(20000);
    ViewModel view(20000);
    AddLines(log, 10);
    view.Apply(feed.Next(log, kInView, true));
    AddLines(log, 49990);

    ConsoleFeed::Changes changes = feed.Next(log, kInView, true);
    EXPECT_TRUE(changes.restart) << "what the view holds is far behind";
    EXPECT_EQ(changes.after.size(), ConsoleFeed::kLeastLines) << "a view's height at least";
    EXPECT_EQ(changes.after.back().number, 50000u);
    EXPECT_TRUE(changes.before.empty());
    view.Apply(changes);
    int frames = 1;
    for (;;) {
        const std::size_t allowance = feed.Allowance();
        changes = feed.Next(log, kInView, true);
        if (Count(changes) == 0) {
            break;
        }
        ++frames;
        EXPECT_FALSE(changes.restart);
        EXPECT_LE(Count(changes), allowance);
        view.Apply(changes);
        ASSERT_TRUE(view.Unbroken());
        ASSERT_EQ(view.Last(), 50000u) << "the newest line stays where it is";
        feed.Took(Count(changes), microseconds(2 * Count(changes)));
    }
    EXPECT_GT(frames, 3);
    EXPECT_EQ(view.First(), 30001u);
    EXPECT_EQ(view.Size(), 20000u);
}

struct Falling {
    const char* name;
    std::size_t logCapacity;
    bool followsEnd;
    // Lines that come before each frame until they run out.
    std::vector<int> bursts;
    // Whether the view starts again from the newest lines at some frame; unchecked when empty.
    std::optional<bool> startsAgain;
};

void PrintTo(const Falling& falling, std::ostream* out) {
    *out << falling.name;
}

std::string NameOf(const ::testing::TestParamInfo<Falling>& param) {
    return param.param.name;
}

class ConsoleFeedFallingBehindTest : public ::testing::TestWithParam<Falling> {};

TEST_P(ConsoleFeedFallingBehindTest, KeepsOneUnbrokenRunOfTheNewestLines) {
    const Falling& falling = GetParam();
    constexpr std::size_t kCapacity = 5000;
    OutputLog log(falling.logCapacity);
    ConsoleFeed feed(kCapacity);
    ViewModel view(kCapacity);
    int restarts = 0;
    for (std::size_t frame = 0; frame < 1000; ++frame) {
        if (frame < falling.bursts.size()) {
            AddLines(log, falling.bursts[frame]);
        }
        const ConsoleFeed::Changes changes = feed.Next(log, kInView, falling.followsEnd);
        restarts += changes.restart ? 1 : 0;
        EXPECT_LE(Count(changes), ConsoleFeed::kMostLines);
        view.Apply(changes);
        ASSERT_TRUE(view.Unbroken()) << "frame " << frame;
    }
    const std::uint64_t newest = log.LastNumber();
    const std::uint64_t oldestKept = newest - log.LineCount() + 1;
    EXPECT_EQ(view.Last(), newest);
    EXPECT_LE(view.First(), std::max<std::uint64_t>(oldestKept, newest - kCapacity + 1));
    if (falling.startsAgain) {
        EXPECT_EQ(restarts > 0, *falling.startsAgain) << restarts << " restarts";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleFeedFallingBehindTest,
    ::testing::Values(
        Falling{
            "FloodGoesOnWhileTheBacklogComes", 5000, true, {3000, 3000, 9000, 200, 7000, 50}, true},
        // A view scrolled up is looking at older lines and keeps them while it can.
        Falling{"ScrolledUpTakesABurstAtTheFramesPace", 5000, false, {20, 4500, 10, 10}, false},
        Falling{"ScrolledUpStartsAgainPastTheBound", 5000, false, {20, 12000}, true},
        Falling{"TheLogLetsLinesGoBeforeTheViewTakesThem", 700, true, {650, 650, 3000, 20}, {}},
        Falling{"ALogSmallerThanTheViewWhileScrolledUp", 700, false, {650, 650, 3000, 20}, true}),
    NameOf);

TEST(ConsoleFeedTest, AClearedViewGetsOnlyWhatCameAfter) {
    OutputLog log;
    ConsoleFeed feed(100000);
    ViewModel view(100000);
    AddLines(log, 300);
    view.Apply(feed.Next(log, kInView, true));
    feed.Cleared();
    view = ViewModel(100000);
    EXPECT_EQ(Count(feed.Next(log, kInView, true)), 0u);
    AddLines(log, 9000);
    for (int frame = 0; frame < 1000; ++frame) {
        view.Apply(feed.Next(log, kInView, true));
        ASSERT_TRUE(view.Unbroken());
    }
    EXPECT_EQ(view.First(), 301u);
    EXPECT_EQ(view.Last(), 9300u);
}

TEST(ConsoleFeedTest, TheAllowanceFollowsWhatTheLastFramesCost) {
    OutputLog log;
    ConsoleFeed feed(100000);
    AddLines(log, 50);
    feed.Next(log, kInView, true);
    for (int frame = 0; frame < 20; ++frame) {
        AddLines(log, 50);
        feed.Took(feed.Next(log, kInView, true).after.size(), microseconds(50 * 30));
    }
    // 30 us a line: about 200 lines in a budget of 6 ms.
    EXPECT_NEAR(static_cast<double>(feed.Allowance()), 200, 20);
    for (int frame = 0; frame < 40; ++frame) {
        AddLines(log, 50);
        feed.Took(feed.Next(log, kInView, true).after.size(), microseconds(50 * 1000));
    }
    EXPECT_EQ(feed.Allowance(), ConsoleFeed::kLeastLines);
    for (int frame = 0; frame < 40; ++frame) {
        AddLines(log, 50);
        feed.Took(feed.Next(log, kInView, true).after.size(), microseconds(1));
    }
    EXPECT_EQ(feed.Allowance(), ConsoleFeed::kMostLines);
}

}  // namespace
}  // namespace tolvar
