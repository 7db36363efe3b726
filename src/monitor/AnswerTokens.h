#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "monitor/AnswerLines.h"
#include "monitor/LineCleaner.h"

namespace tolvar {

// The complete lines of a console answer, one after the other, each cleaned of its layout's
// decoration and split at blanks into tokens, which the pages then pick by position.
class AnswerTokens {
  public:
    // `removed` and `blanked` as for LineCleaner.
    AnswerTokens(std::string_view answer, std::string_view removed, std::string_view blanked);

    // Moves to the next complete line; false when none is left.
    bool Next();
    // The line as cleaned, and its tokens.
    const std::string& Line() const { return cleaned_; }
    const std::vector<std::string>& Tokens() const { return tokens_; }

  private:
    AnswerLines lines_;
    LineCleaner cleaner_;
    std::string cleaned_;
    std::vector<std::string> tokens_;
};

}  // namespace tolvar
