#include "Velidex/SplitTokens.h"

namespace velidex {

void SplitTokens(const std::string& text, const std::string& separator,
                 std::vector<std::string>& pieces) {
    // One pass over the text with a moving start instead of copying the rest after every piece.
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

}  // namespace velidex
