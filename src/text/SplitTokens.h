#pragma once

#include <string>
#include <vector>

namespace tolvar {

// Appends to `pieces` the non-empty pieces of `text` between occurrences of `separator`.
// Runs of separators, a leading and a trailing separator add nothing; only the exact separator
// bytes split. The list is not emptied first, so callers that want only the new pieces clear it.
// An empty separator splits nothing: the whole text is one piece.
void SplitTokens(const std::string& text, const std::string& separator,
                 std::vector<std::string>& pieces);

}  // namespace tolvar
