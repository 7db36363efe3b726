#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "config/SettingDeclarations.h"

namespace tolvar {

// Everything eserver wrote, line by line, with the stream each line came on, for a console
// view that shows it live. The readers append from their threads; a view takes the lines it has
// not seen yet, at most once a frame, so a flood costs it one update per frame and not one per
// piece. Only the newest `maxLines` lines are kept. The work per appended byte is constant.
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

    explicit OutputLog(std::size_t maxLines = kDefaultMaxLines) : maxLines_(maxLines) {}
    OutputLog(const OutputLog&) = delete;
    OutputLog& operator=(const OutputLog&) = delete;

    // A piece of a stream, cut into lines at LF (a CR before it is dropped). A line not yet
    // ended waits for the rest of it, unless the other stream or a note comes in between.
    void Append(Stream stream, std::string_view piece);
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

  private:
    void EndOpenLine();
    void Push(Stream stream, std::string text);

    mutable std::mutex mutex_;
    std::size_t maxLines_;
    std::deque<Line> lines_;
    std::uint64_t lastNumber_ = 0;
    Stream openStream_ = Stream::kOut;
    std::string open_;  // the line not yet ended
    bool hasOpen_ = false;
};

}  // namespace tolvar
