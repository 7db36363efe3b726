#include "monitor/AnswerTokens.h"

#include "text/SplitTokens.h"

namespace tolvar {

AnswerTokens::AnswerTokens(std::string_view answer, std::string_view removed,
                           std::string_view blanked)
    : lines_(answer), cleaner_(removed, blanked) {}

bool AnswerTokens::Next() {
    std::string_view line;
    if (!lines_.Next(line)) {
        return false;
    }
    cleaner_.Clean(line, cleaned_);
    tokens_.clear();
    SplitTokens(cleaned_, " ", tokens_);
    return true;
}

}  // namespace tolvar
