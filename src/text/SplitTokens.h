#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

// Appends to `pieces` the non-empty pieces of `text` between occurrences of `separator`.
// Runs of separators, a leading and a trailing separator add nothing; only the exact separator
// bytes split. The list is not emptied first, so callers that want only the new pieces clear it.
// An empty separator splits nothing: the whole text is one piece.
void SplitTokens(const std::string& text, const std::string& separator,
                 std::vector<std::string>& pieces);

// The same pieces in the same order, handed to `visit` as views into `text` instead of copies,
// for callers that cut millions of pieces; `visit` returns false to stop before the next piece.
template <class Visit>
void ForEachToken(std::string_view text, std::string_view separator, Visit&& visit) {
    // Walks the text once instead of copying the rest after every piece: an answer of thousands
    // of lines is cut line by line, and the copies would make that quadratic.
    std::string_view::size_type start = 0;
    if (!separator.empty()) {
        for (auto hit = text.find(separator); hit != std::string_view::npos;
             hit = text.find(separator, start)) {
            if (hit > start && !visit(text.substr(start, hit - start))) {
                return;
            }
            start = hit + separator.size();
        }
    }
    if (start < text.size()) {
        visit(text.substr(start));
    }
}

}  // namespace tolvar
