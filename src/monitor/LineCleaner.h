#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tolvar {

// Cleans answer lines before they are split into words: drops the bytes in `removed` and turns
// every byte in `blanked` into a space. Each answer layout has its own decoration (brackets,
// parentheses, bars) that would otherwise glue itself to the words the pages pick by position.
// The byte classes are looked up in a table built once, because an answer may hold thousands of
// lines.
class LineCleaner {
  public:
    LineCleaner(std::string_view removed, std::string_view blanked);

    // Replaces `cleaned` with the cleaned copy of `line`.
    void Clean(std::string_view line, std::string& cleaned) const;

  private:
    enum class Action : unsigned char { kKeep, kRemove, kBlank };
    std::array<Action, 256> actions_{};
};

}  // namespace tolvar
