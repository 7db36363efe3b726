#include "text/SplitTokens.h"

namespace tolvar {

void SplitTokens(const std::string& text, const std::string& separator,
                 std::vector<std::string>& pieces) {
    ForEachToken(text, separator, [&pieces](std::string_view piece) {
        pieces.emplace_back(piece);
        return true;
    });
}

}  // namespace tolvar
