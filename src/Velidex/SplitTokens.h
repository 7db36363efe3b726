#pragma once

#include <string>
#include <vector>

namespace velidex {

// Appends to `pieces` the non-empty pieces of `text` between occurrences of `separator`. The
// library carries its own copy of the program's tokenizer so that it depends on nothing of it.
// An empty separator splits nothing: the whole text is one piece.
void SplitTokens(const std::string& text, const std::string& separator,
                 std::vector<std::string>& pieces);

}  // namespace velidex
