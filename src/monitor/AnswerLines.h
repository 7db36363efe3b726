#pragma once

#include <cstddef>
#include <string_view>

namespace tolvar {

// Hands out the lines of a console answer that a line feed ends, in order, without the line feed.
// A carriage return before the line feed stays in the line. Text after the last line feed is
// never handed out: the command channel may deliver an answer cut at any byte, and a line still
// being written must not be read as a whole one.
class AnswerLines {
  public:
    explicit AnswerLines(std::string_view text) : text_(text) {}

    // Sets `line` to the next complete line; false when no line feed is left.
    bool Next(std::string_view& line);

  private:
    std::string_view text_;
    std::size_t next_ = 0;
};

}  // namespace tolvar
