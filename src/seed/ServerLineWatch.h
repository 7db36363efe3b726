#pragma once

#include <cstddef>
#include <string_view>

namespace tolvar {

// Tells, while a downloaded list arrives piece by piece, whether it holds a server the list
// reader would hand out: a record that the reader finds ("add(" for the first, "add('" for
// every later one), ended by ")", with four non-empty values once the apostrophes are gone,
// and four non-empty fields again when those are split at "|". It keeps a few counters, not
// the text, so it costs nothing whatever the size of the list.
class ServerLineWatch {
  public:
    void Feed(std::string_view bytes);
    bool Found() const { return found_; }

  private:
    enum class State { kFirstStart, kLaterStart, kInRecord };

    void StartRecord();
    void InRecord(char c);
    void EndRecord();

    State state_ = State::kFirstStart;
    // How much of the start text has matched so far.
    std::size_t matched_ = 0;
    // Non-empty values before the current one, the current value has a character, and the
    // runs of characters other than "|" in the first four values.
    std::size_t values_ = 0;
    bool valueStarted_ = false;
    std::size_t fields_ = 0;
    bool inField_ = false;
    bool found_ = false;
};

}  // namespace tolvar
