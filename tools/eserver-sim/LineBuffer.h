#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace esim {

// Collects input that arrives in arbitrary pieces and hands it out line by line.
class LineBuffer {
  public:
    void Append(std::string_view bytes) { pending_.append(bytes); }

    // The next complete line without its line feed, if one has arrived.
    std::optional<std::string> NextLine();

    // What is left after the last line feed, taken out of the buffer (at the end of input).
    std::string TakeRest();

  private:
    std::string pending_;
    std::size_t scanned_ = 0;  // bytes known to hold no line feed, so long lines stay linear
};

}  // namespace esim
