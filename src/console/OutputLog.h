#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/SettingDeclarations.h"
#include "console/BareArray.h"
#include "console/ByteRing.h"

namespace tolvar {

// Everything eserver wrote, line by line, with the stream each line came on, for a console
// view that shows it live. The readers append from their threads; a view takes the lines it has
// not seen yet, at most once a frame, so a flood costs it one update per frame and not one per
// piece. Only the newest `maxLines` lines are kept. The text lies in one ring of bytes, cut
// into stretches that each begin a line: the lines of one stretch are ended by line feeds, but
// for its last one, which may end where the next stretch begins (cut, or ended by other text).
// Appending costs a copy and a count of the line feeds, and nothing per line; where a line
// begins is found only when a view takes it, in the one stretch that holds it, and it becomes a
// string of its own then.
//
// A view need not look for news: it asks to be told (AwaitNews), and the log tells it once, on
// the thread that adds the line, when the first line after those it has seen comes.
class OutputLog {
  public:
    enum class Stream { kOut, kErr, kNote };
    struct Line {
        std::uint64_t number;  // counts from 1 over the log's whole life; Clear does not reset it
        Stream stream;
        std::string text;  // without its line break
    };
    // As many as the console page keeps unless the settings say otherwise.
    static constexpr std::size_t kDefaultMaxLines = setting::kConsoleLines.DefaultInt();
    // The bounds in bytes: a longer line is cut and goes on in the next one, and beyond the
    // total the oldest lines go, however few are kept.
    static constexpr std::size_t kLongestLine = 16 * 1024;
    static constexpr std::size_t kMostBytes = 64 * 1024 * 1024;

    explicit OutputLog(std::size_t maxLines = kDefaultMaxLines);
    OutputLog(const OutputLog&) = delete;
    OutputLog& operator=(const OutputLog&) = delete;

    // A piece of a stream, cut into lines at LF (a CR before it is dropped). A line not yet
    // ended waits for the rest of it, unless the other stream or a note comes in between.
    // Returns where its bytes begin among all the bytes the log was given: they lie there one
    // after the other, as they came, for a reader that takes them by position (CopyBytes).
    std::uint64_t Append(Stream stream, std::string_view piece);
    // The pieces of one read, in order, as if appended one by one, under one lock; they lie one
    // after the other from the position returned.
    std::uint64_t Append(Stream stream, std::span<const std::string_view> pieces);
    // A line of the program's own (a run started or ended); ends any line still open.
    void AddNote(const std::string& text);
    // Ends a line still open, for instance when the run is over.
    void Flush();
    void Clear();
    void SetMaxLines(std::size_t maxLines);

    // The kept lines whose number is greater than `after`, oldest first. A view that finds the
    // first number beyond after + 1 has missed lines that were dropped meanwhile.
    std::vector<Line> LinesAfter(std::uint64_t after) const;
    // The same, but at most `most` of them, the oldest first.
    std::vector<Line> LinesAfter(std::uint64_t after, std::size_t most) const;
    // Keeps the bytes from `position` on, however few lines are kept and across Clear, so that
    // one who collects output need not copy it again: the output of a query lies here, taken by
    // position. Only one such position is held, and it gives way to the bound in bytes, so bytes
    // further back than that from the newest are gone even so. kKeepNothing lets go of it.
    static constexpr std::uint64_t kKeepNothing = ~std::uint64_t{0};
    void KeepBytesFrom(std::uint64_t position);
    // Appends to `to` the bytes of [from, from + size) that are still there (those from the
    // position kept, and those of the kept lines), and returns how many it appended: the part
    // of the range that is gone is left out at its front.
    std::size_t CopyBytes(std::uint64_t from, std::size_t size, std::string& to) const;

    // The number of the newest line; 0 before the first.
    std::uint64_t LastNumber() const;
    std::size_t LineCount() const;

    // Who is told of news. Its owner holds it and the log only looks after it, so either may
    // go first. `news` runs on the thread that adds the line, with the log locked, so it must be
    // quick and must not call the log; it only hands the news on. Once Stop has returned, the
    // call is not running and is not made again.
    class Listener {
      public:
        explicit Listener(std::function<void()> news) : news_(std::move(news)) {}
        void Stop();

      private:
        friend class OutputLog;
        void Call();

        std::mutex mutex_;
        std::function<void()> news_;
    };
    void AddListener(const std::shared_ptr<Listener>& listener);
    // Asks for one call of the listener when a line after `seen` comes. False when there is one
    // already: then no call comes, and the listener takes it at once.
    bool AwaitNews(const Listener& listener, std::uint64_t seen);

  private:
    // Lines of one stream that begin at `start` with the line numbered `number`; a note is
    // one stretch of its own, of one line, whatever its text holds. A new one begins where the
    // stream changes, after a line that ended without a line feed, and at a line start every
    // kStretchBytes, so that finding a line by its number looks at that many bytes at most.
    struct Stretch {
        std::uint64_t start;
        std::uint64_t number;
        Stream stream;
    };
    struct Listening {
        const Listener* listener;  // names it while `held` is alive
        std::weak_ptr<Listener> held;
        bool waiting;
    };

    void AppendLocked(Stream stream, std::string_view piece);
    void CountLines(std::string_view written, std::uint64_t at);
    void Ended(std::uint64_t lines);
    void EndOpenLine();
    void BeginStretch(Stream stream);
    void Settle();
    void DropBefore(std::uint64_t position);
    void DropStretches();
    void Write(std::string_view bytes);
    void Put(std::uint64_t at, std::string_view bytes);
    void Reserve(std::size_t more);
    // The first position whose byte is still in the ring.
    std::uint64_t Floor() const { return std::min(tail_, std::min(keepFrom_, head_)); }
    void Copy(std::uint64_t from, std::size_t size, char* to) const;
    std::size_t CountFeeds(std::uint64_t from, std::uint64_t to) const;
    std::uint64_t NextFeed(std::uint64_t from, std::uint64_t to) const;
    std::uint64_t SkipFeeds(std::uint64_t from, std::uint64_t to, std::uint64_t count) const;
    std::uint64_t Locate(std::uint64_t number) const;
    std::size_t StretchOf(std::uint64_t number) const;
    std::uint64_t StretchEnd(std::size_t index) const;
    const Stretch& StretchAt(std::size_t index) const {
        return stretches_[(stretchHead_ + index) & (stretches_.size() - 1)];
    }
    std::uint64_t FirstKept() const { return lastNumber_ + 1 - keptLines_; }
    void Tell();

    mutable std::mutex mutex_;
    std::size_t maxLines_;
    // The bytes of the kept lines and of the open one, at their positions modulo the size, a
    // power of two. Positions count every byte ever written; `head_` is where the next one
    // goes. `tail_` begins the line numbered `tailNumber_`: every byte from there on is kept.
    // It may lie before the oldest kept line, whose bytes the ring then still holds; it is
    // moved up only when the room is needed, so a flood costs nothing per line it lets go.
    ByteRing bytes_;
    std::uint64_t tail_ = 0;
    std::uint64_t tailNumber_ = 1;
    std::uint64_t head_ = 0;
    // Bytes from here on stay as well (KeepBytesFrom).
    std::uint64_t keepFrom_ = kKeepNothing;
    // The stretches that hold kept lines and the open one, oldest first from `stretchHead_`, a
    // ring of a power of two as well. The newest takes more bytes while `stretchOpen_`.
    BareArray<Stretch> stretches_;
    std::size_t stretchHead_ = 0;
    std::size_t stretchCount_ = 0;
    bool stretchOpen_ = false;
    std::uint64_t lastNumber_ = 0;
    std::size_t keptLines_ = 0;
    // The line not yet ended begins at openStart_ and goes to head_.
    Stream openStream_ = Stream::kOut;
    std::uint64_t openStart_ = 0;
    bool hasOpen_ = false;
    std::vector<Listening> listeners_;
    bool anyWaiting_ = false;
};

}  // namespace tolvar
