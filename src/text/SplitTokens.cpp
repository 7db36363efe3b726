#include "text/SplitTokens.h"

namespace tolvar {

void SplitTokens(const std::string& text, const std::string& separator,
                 std::vector<std::string>& pieces) {
    // Walks the text once instead of copying the rest after every piece: an answer of thousands
    // of lines is cut line by line, and the copies would make that quadratic.
    std::string::size_type start = 0;
    if (!separator.empty()) {
        for (auto hit = text.find(separator); hit != std::string::npos;
             hit = text.find(separator, start)) {
            if (hit > start) {
                pieces.emplace_back(text, start, hit - start);
            }
            start = hit + separator.size();
        }
    }
    if (start < text.size()) {
        pieces.emplace_back(text, start);
    }
}

}  // namespace tolvar
