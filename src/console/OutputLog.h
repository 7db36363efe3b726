#pragma once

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

namespace tolvar {

// Everything eserver wrote, line by line, with the stream each line came on, for a console
// view that shows it live. The readers append from their threads; a view takes the lines it has
// not seen yet, at most once a frame, so a flood costs it one update per frame and not one per
// piece. Only the newest `maxLines` lines are kept. The text lies in one ring of bytes and each
// line is a mark in it, so appending costs a copy and a scan of the bytes and nothing per line
// but its mark; a line becomes a string of its own only when a view takes it.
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
    void Append(Stream stream, std::string_view piece);
    // The pieces of one read, in order, as if appended one by one, under one lock.
    void Append(Stream stream, std::span<const std::string_view> pieces);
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
    struct Mark {
        std::uint64_t start;  // where the line begins in the stream of bytes kept so far
        std::uint32_t length;
        Stream stream;
    };
    struct Listening {
        const Listener* listener;  // names it while `held` is alive
        std::weak_ptr<Listener> held;
        bool waiting;
    };

    void AppendLocked(Stream stream, std::string_view piece);
    void MarkLines(Stream stream, std::string_view written, std::uint64_t at);
    void GrowMarks(std::size_t least);
    void EndOpenLine();
    void PushLine(Stream stream, std::uint64_t start, std::uint64_t end);
    void DropOldest();
    void Write(std::string_view bytes);
    void Reserve(std::size_t more);
    char ByteAt(std::uint64_t position) const { return bytes_[position & (bytes_.size() - 1)]; }
    void Copy(std::uint64_t from, std::size_t size, char* to) const;
    const Mark& MarkAt(std::size_t index) const {
        return marks_[(markHead_ + index) & (marks_.size() - 1)];
    }
    void Tell();

    mutable std::mutex mutex_;
    std::size_t maxLines_;
    // The bytes of the kept lines and of the open one, at their positions modulo the size, a
    // power of two. Positions count every byte ever written; `tail_` is where the oldest kept
    // byte lies and `head_` where the next one goes.
    BareArray<char> bytes_;
    std::uint64_t tail_ = 0;
    std::uint64_t head_ = 0;
    // The marks of the kept lines, oldest first from `markHead_`, also a ring of a power of two.
    BareArray<Mark> marks_;
    std::size_t markHead_ = 0;
    std::size_t markCount_ = 0;
    std::uint64_t lastNumber_ = 0;
    // The line not yet ended begins at openStart_ and goes to head_.
    Stream openStream_ = Stream::kOut;
    std::uint64_t openStart_ = 0;
    bool hasOpen_ = false;
    std::vector<Listening> listeners_;
    bool anyWaiting_ = false;
};

}  // namespace tolvar
