#include "console/OutputLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tolvar {
namespace {

using Stream = OutputLog::Stream;
using Entry = std::pair<Stream, std::string>;

std::vector<Entry> Entries(const OutputLog& log, std::uint64_t after = 0) {
    std::vector<Entry> entries;
    for (const OutputLog::Line& line : log.LinesAfter(after)) {
        entries.emplace_back(line.stream, line.text);
    }
    return entries;
}

TEST(OutputLogTest, PiecesBecomeLinesOfTheirStream) {
    OutputLog log;
    log.Append(Stream::kOut, "log: sta");
    log.Append(Stream::kOut, "rting\r\nlog: ready\n[  1] 192.0.2.1");
    EXPECT_EQ(log.LineCount(), 2u) << "an open line waits for its end";
    // Error text in the middle of a line ends that line: the two must not be glued together.
    log.Append(Stream::kErr, "warning: disk\n");
    log.Append(Stream::kOut, ":4661\n\n");
    log.AddNote("eserver ended (exit code 3)");
    EXPECT_THAT(Entries(log),
                ::testing::ElementsAre(
                    Entry{Stream::kOut, "log: starting"}, Entry{Stream::kOut, "log: ready"},
                    Entry{Stream::kOut, "[  1] 192.0.2.1"}, Entry{Stream::kErr, "warning: disk"},
                    Entry{Stream::kOut, ":4661"}, Entry{Stream::kOut, ""},
                    Entry{Stream::kNote, "eserver ended (exit code 3)"}));
    EXPECT_EQ(log.LastNumber(), 7u);
    EXPECT_THAT(Entries(log, 5),
                ::testing::ElementsAre(Entry{Stream::kOut, ""},
                                       Entry{Stream::kNote, "eserver ended (exit code 3)"}));
    EXPECT_TRUE(log.LinesAfter(7).empty());

    log.Append(Stream::kOut, "partial");
    log.Flush();
    EXPECT_EQ(log.LinesAfter(7).at(0).text, "partial");
    log.Clear();
    EXPECT_EQ(log.LineCount(), 0u);
    log.Append(Stream::kOut, "after\n");
    EXPECT_EQ(log.LinesAfter(0).at(0).number, 9u) << "numbers go on after Clear";
}

TEST(OutputLogTest, OnlyTheNewestLinesAreKeptUnderAFlood) {
    OutputLog log(1000);
    std::string flood;
    for (int i = 1; i <= 250000; ++i) {
        flood += "line " + std::to_string(i) + "\n";
    }
    for (std::size_t at = 0; at < flood.size(); at += 80) {
        log.Append(Stream::kOut, std::string_view(flood).substr(at, 80));
    }
    EXPECT_EQ(log.LineCount(), 1000u);
    const std::vector<OutputLog::Line> kept = log.LinesAfter(0);
    EXPECT_EQ(kept.front().text, "line 249001");
    EXPECT_EQ(kept.back().text, "line 250000");
    // A view that last saw line 10 learns from the first number that lines were dropped.
    EXPECT_EQ(log.LinesAfter(10).front().number, 249001u);
    log.SetMaxLines(3);
    EXPECT_EQ(Entries(log).front().second, "line 249998");
}

TEST(OutputLogTest, ALineThatNeverEndsIsCutAndTheBytesKeptAreBounded) {
    OutputLog log(1000000);
    const std::string chunk(1000, 'x');
    for (int i = 0; i < 40; ++i) {
        log.Append(Stream::kOut, chunk);
    }
    log.Append(Stream::kOut, "y\n");
    const std::vector<OutputLog::Line> cut = log.LinesAfter(0);
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut[0].text, std::string(OutputLog::kLongestLine, 'x'));
    EXPECT_EQ(cut[1].text, std::string(OutputLog::kLongestLine, 'x'));
    EXPECT_EQ(cut[2].text, std::string(40000 - 2 * OutputLog::kLongestLine, 'x') + "y");

    // Lines of the longest length, more of them than the bytes allow, however many lines may
    // be kept: the oldest go, the newest stay whole.
    const std::string longest(OutputLog::kLongestLine, 'z');
    const std::size_t fit = OutputLog::kMostBytes / OutputLog::kLongestLine;
    for (std::size_t i = 0; i < fit + 100; ++i) {
        log.Append(Stream::kOut, longest);
    }
    log.AddNote("the end");
    EXPECT_LE(log.LineCount() * OutputLog::kLongestLine, OutputLog::kMostBytes);
    EXPECT_GE(log.LineCount(), fit - 1);
    const std::vector<OutputLog::Line> newest = log.LinesAfter(log.LastNumber() - 2);
    ASSERT_EQ(newest.size(), 2u);
    EXPECT_EQ(newest[0].text, longest);
    EXPECT_EQ(newest[1].text, "the end");
}

// What the log should hold after `steps`, by its rules for lines that end at line feeds, other
// text and notes (no line here reaches the longest length, no carriage return).
struct Step {
    Stream stream;
    std::string text;
};
std::vector<Entry> Expected(const std::vector<Step>& steps) {
    std::vector<Entry> lines;
    std::string open;
    Stream openStream = Stream::kOut;
    for (const Step& step : steps) {
        if (!open.empty() && (step.stream != openStream || step.stream == Stream::kNote)) {
            lines.emplace_back(openStream, std::exchange(open, {}));
        }
        if (step.stream == Stream::kNote) {
            lines.emplace_back(Stream::kNote, step.text);
            continue;
        }
        openStream = step.stream;
        std::string_view rest = step.text;
        for (std::size_t feed; (feed = rest.find('\n')) != std::string_view::npos;) {
            open += rest.substr(0, feed);
            lines.emplace_back(step.stream, std::exchange(open, {}));
            rest.remove_prefix(feed + 1);
        }
        open += rest;
    }
    return lines;
}

std::vector<Entry> Apply(OutputLog& log, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        if (step.stream == Stream::kNote) {
            log.AddNote(step.text);
        } else {
            log.Append(step.stream, step.text);
        }
    }
    return Expected(steps);
}

// Every window of lines a view may ask for, against the lines expected, of which the log keeps
// the newest `kept`.
void ExpectWindows(const OutputLog& log, const std::vector<Entry>& expected, std::size_t kept) {
    ASSERT_EQ(log.LastNumber(), expected.size());
    ASSERT_EQ(log.LineCount(), kept);
    const std::uint64_t first = expected.size() - kept + 1;
    for (std::uint64_t after = 0; after < expected.size(); after += 1 + after % 37) {
        const std::vector<OutputLog::Line> lines = log.LinesAfter(after, 5);
        const std::uint64_t from = std::max(after + 1, first);
        ASSERT_EQ(lines.size(), std::min<std::uint64_t>(5, expected.size() - from + 1)) << after;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].number, from + i) << after;
            ASSERT_EQ((Entry{lines[i].stream, lines[i].text}), expected[from + i - 1]) << from + i;
        }
    }
    std::vector<Entry> all = Entries(log);
    ASSERT_EQ(all.size(), kept);
    EXPECT_TRUE(std::equal(all.begin(), all.end(), expected.end() - static_cast<long>(kept)));
}

TEST(OutputLogTest, EveryLineIsFoundByItsNumberInAFloodOfBothStreamsAndNotes) {
    // Lines of many lengths, some empty, one with a NUL, cut into pieces of each size: lines
    // run over the pieces, over the ring's end and over the places where the log begins anew
    // to keep its lines findable; error lines and notes come between the pieces, also in the
    // middle of a line.
    std::string out;
    for (int i = 0; i < 6000; ++i) {
        out += "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 211), '.') +
               (i % 500 == 7 ? std::string("with a \0 in it") : "") + "\n";
        if (i % 300 == 5) {
            out += "\n";
        }
    }
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{80}, std::size_t{100000}}) {
        for (const std::size_t maxLines : {std::size_t{100000}, std::size_t{1000}}) {
            SCOPED_TRACE(testing::Message() << pieceSize << " bytes a piece, " << maxLines);
            std::vector<Step> steps;
            for (std::size_t at = 0, piece = 0; at < out.size(); at += pieceSize, ++piece) {
                steps.push_back({Stream::kOut, out.substr(at, pieceSize)});
                if (piece % 997 == 13) {
                    steps.push_back({Stream::kErr, "error " + std::to_string(piece) + "\n"});
                }
                if (piece % 1999 == 3) {
                    steps.push_back({Stream::kNote, "note\nwith a line feed"});
                }
            }
            OutputLog log(maxLines);
            const std::vector<Entry> expected = Apply(log, steps);
            ExpectWindows(log, expected, std::min(maxLines, expected.size()));
        }
    }
}

TEST(OutputLogTest, TheBoundInBytesReachedInTheMiddleOfALineKeepsTheNewestLinesWhole) {
    // Lines of 1000 bytes in pieces of 300, more of them than the bytes allow.
    OutputLog log(1000000);
    std::vector<Step> steps;
    std::string out;
    const std::size_t lines = OutputLog::kMostBytes / 1000 + 3000;
    for (std::size_t i = 0; i < lines; ++i) {
        std::string line = std::to_string(i);
        line.resize(999, '-');
        out += line + "\n";
    }
    for (std::size_t at = 0; at < out.size(); at += 300) {
        steps.push_back({Stream::kOut, out.substr(at, 300)});
    }
    steps.push_back({Stream::kErr, "the last line\n"});
    const std::vector<Entry> expected = Apply(log, steps);
    ASSERT_EQ(log.LastNumber(), lines + 1);
    const std::size_t kept = log.LineCount();
    EXPECT_LE((kept - 1) * 1000 + 14, OutputLog::kMostBytes);
    EXPECT_GE((kept - 1) * 1000 + 14, OutputLog::kMostBytes - 2000);
    ExpectWindows(log, expected, kept);
}

TEST(OutputLogTest, LinesStayWholeWhenTheRingGrowsAfterItHasWrapped) {
    // Three lines of 901 bytes fit the first ring, which the flood wraps many times; then the
    // bound goes up, and the ring grows several times while its lines lie across its end.
    OutputLog log(3);
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) {
        if (i == 50) {
            log.SetMaxLines(1000);
        }
        lines.push_back(std::to_string(i) + std::string(900, static_cast<char>('a' + i % 26)));
        log.Append(Stream::kOut, lines.back() + "\n");
    }
    const std::vector<OutputLog::Line> kept = log.LinesAfter(0);
    ASSERT_EQ(kept.size(), 353u);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i].text, lines[47 + i]) << i;
    }
}

TEST(OutputLogTest, BytesKeptByPositionOutliveTheirLinesAndAClearUpToTheBound) {
    // A log of one line, whose ring the other text wraps many times over.
    OutputLog log(1);
    const auto bytes = [&](std::uint64_t from, std::size_t size) {
        std::string copy;
        log.CopyBytes(from, size, copy);
        return copy;
    };
    const std::string noise = std::string(200, 'e') + "\n";
    const std::string one = "one\r\nhalf";
    const std::uint64_t first = log.Append(Stream::kOut, one);
    log.KeepBytesFrom(first);
    log.Append(Stream::kErr, "warning\n");
    log.AddNote("a note");
    const std::uint64_t second = log.Append(Stream::kOut, "two\n");
    EXPECT_EQ(second, first + one.size() + 8 + 6) << "every byte given counts, the note's too";
    for (int i = 0; i < 5000; ++i) {
        log.Append(Stream::kErr, noise);
    }
    EXPECT_EQ(bytes(first, one.size()), one) << "as they came, the CR and the open line too";
    EXPECT_EQ(bytes(second, 4), "two\n");
    log.Clear();
    log.Append(Stream::kOut, "after\n");
    EXPECT_EQ(bytes(first, one.size()), one) << "a clearing of the lines keeps them";
    EXPECT_EQ(Entries(log), (std::vector<Entry>{{Stream::kOut, "after"}}));

    // Let go of, they go with the ring's next round; kept again later, only what is left.
    log.KeepBytesFrom(OutputLog::kKeepNothing);
    for (int i = 0; i < 100; ++i) {
        log.Append(Stream::kErr, noise);
    }
    EXPECT_EQ(bytes(first, one.size()), "");
    const std::uint64_t third = log.Append(Stream::kOut, "three\n");
    log.KeepBytesFrom(first);
    const std::string rest = bytes(first, static_cast<std::size_t>(third + 6 - first));
    EXPECT_EQ(rest.find("one"), std::string::npos) << "what was gone stays gone";
    EXPECT_EQ(rest.substr(rest.size() - 6), "three\n");

    // Beyond the bound in bytes, the bytes kept give way as the lines do: the newest stay.
    const std::uint64_t kept = log.Append(Stream::kOut, "kept\n");
    log.KeepBytesFrom(kept);
    const std::string longest(OutputLog::kLongestLine, 'z');
    for (std::size_t i = 0; i <= OutputLog::kMostBytes / longest.size(); ++i) {
        log.Append(Stream::kOut, longest);
    }
    const std::uint64_t last = log.Append(Stream::kOut, "last\n");
    const std::string all = bytes(kept, static_cast<std::size_t>(last + 5 - kept));
    EXPECT_LE(all.size(), OutputLog::kMostBytes);
    EXPECT_GE(all.size(), OutputLog::kMostBytes - OutputLog::kLongestLine);
    EXPECT_EQ(all.substr(all.size() - 6), "zlast\n");
}

TEST(OutputLogTest, AViewTakesWholeLinesWhileTheReaderAppends) {
    // The reader's thread appends a flood in pieces that cut lines anywhere, while the view's
    // thread takes what is new: every line it gets is whole and has the number it was written
    // with, however far the log has moved on meanwhile.
    OutputLog log(1000);
    constexpr int kLines = 200000;
    std::thread reader([&] {
        std::string flood;
        for (int i = 1; i <= kLines; ++i) {
            flood += "line " + std::to_string(i) + "\n";
        }
        for (std::size_t at = 0, size = 1; at < flood.size(); at += size, size = size * 7 % 4093) {
            log.Append(Stream::kOut, std::string_view(flood).substr(at, size));
        }
    });
    std::uint64_t seen = 0;
    std::size_t wrong = 0;
    while (seen < kLines) {
        for (const OutputLog::Line& line : log.LinesAfter(seen, 300)) {
            wrong += line.number <= seen || line.text != "line " + std::to_string(line.number);
            seen = line.number;
        }
    }
    reader.join();
    EXPECT_EQ(wrong, 0u);
}

TEST(OutputLogTest, AListenerThatWaitsIsToldOnceOfTheFirstLineAfterThoseItHasSeen) {
    OutputLog log;
    int told = 0;
    const auto listener = std::make_shared<OutputLog::Listener>([&] { ++told; });
    log.AddListener(listener);
    log.Append(Stream::kOut, "one\n");
    EXPECT_EQ(told, 0) << "only a listener that waits is told";
    EXPECT_FALSE(log.AwaitNews(*listener, 0))
        << "line 1 is there already: no call will come for it";
    ASSERT_TRUE(log.AwaitNews(*listener, 1));
    log.Append(Stream::kOut, "tw");
    EXPECT_EQ(told, 0) << "a line not yet ended is no news";
    log.Append(Stream::kOut, "o\nthree\n");
    log.AddNote("eserver ended");
    EXPECT_EQ(told, 1) << "once, however many lines came";
    ASSERT_TRUE(log.AwaitNews(*listener, log.LastNumber()));
    listener->Stop();
    log.Append(Stream::kErr, "four\n");
    EXPECT_EQ(told, 1) << "a stopped listener is not called";

    // Either may go first.
    auto other = std::make_shared<OutputLog::Listener>([&] { ++told; });
    {
        OutputLog shortLived;
        shortLived.AddListener(other);
        ASSERT_TRUE(shortLived.AwaitNews(*other, 0));
    }
    other->Stop();
    other = std::make_shared<OutputLog::Listener>([&] { ++told; });
    log.AddListener(other);
    ASSERT_TRUE(log.AwaitNews(*other, log.LastNumber()));
    other.reset();
    log.Append(Stream::kOut, "five\n");
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace tolvar
