#include "monitor/ParseVsAnswer.h"

#include <string>

#include "monitor/AnswerTokens.h"

namespace tolvar {

namespace {

constexpr std::string_view kTotalsMark = "working servers";
constexpr std::size_t kServerLineTokens = 8;
// A name of three bytes or fewer tells the operator nothing; the address is shown instead.
constexpr std::size_t kShortestName = 4;

// The text after the line holding the first "[" (the header, with any log output before it);
// an answer without "[" loses just its first line.
std::string_view SkipHeader(std::string_view answer) {
    const std::size_t bracket = answer.find('[');
    if (bracket != std::string_view::npos) {
        answer.remove_prefix(bracket);
    }
    const std::size_t lineEnd = answer.find('\n');
    if (lineEnd != std::string_view::npos) {
        answer.remove_prefix(lineEnd + 1);
    }
    return answer;
}

void TakeToken(const std::vector<std::string>& tokens, std::size_t index, std::string& field) {
    if (index < tokens.size()) {
        field = tokens[index];
    }
}

KnownServerRow ServerRow(const std::vector<std::string>& tokens) {
    KnownServerRow row;
    row.num = tokens[0];
    const std::string& endpoint = tokens[1];
    const std::size_t colon = endpoint.find(':');
    if (colon == std::string::npos) {
        row.ip = endpoint;
        row.port = endpoint;
    } else {
        row.ip = endpoint.substr(0, colon);
        row.port = endpoint.substr(colon + 1);
    }
    if (tokens.size() > kServerLineTokens) {
        row.name = tokens[7].size() >= kShortestName ? tokens[7] : row.ip;
    }
    row.users = tokens[2];
    row.files = tokens[3];
    return row;
}

}  // namespace

VsAnswer ParseVsAnswer(std::string_view answer, bool workingOnly, const ServerTotals& previous) {
    VsAnswer result;
    result.totals = previous;
    AnswerTokens lines(SkipHeader(answer), "[]()", "");
    while (lines.Next()) {
        const std::vector<std::string>& tokens = lines.Tokens();
        if (lines.Line().find(kTotalsMark) != std::string::npos) {
            if (!workingOnly) {
                TakeToken(tokens, 2, result.totals.totalUsers);
                TakeToken(tokens, 4, result.totals.files);
                TakeToken(tokens, 6, result.totals.workingServers);
            }
        } else if (tokens.size() >= kServerLineTokens) {
            result.rows.push_back(ServerRow(tokens));
        }
    }
    return result;
}

}  // namespace tolvar
