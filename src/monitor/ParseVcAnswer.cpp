#include "monitor/ParseVcAnswer.h"

#include <algorithm>
#include <string>

#include "monitor/AnswerTokens.h"

namespace tolvar {

namespace {

constexpr std::size_t kClientLineTokens = 17;
constexpr std::string_view kHeadingWord = "num";

// eserver tags several counters with a two-character prefix such as "v:" or "s:".
std::string WithoutTag(const std::string& token) {
    return token.size() > 2 ? token.substr(2) : std::string();
}

ClientRow Row(const std::vector<std::string>& tokens) {
    ClientRow row;
    row.num = tokens[0];
    // A "*" marks a client with a low ID; it is not part of the address.
    row.id = tokens[1];
    const auto stars = std::remove(row.id.begin(), row.id.end(), '*');
    row.low = stars != row.id.end() ? "yes" : "no";
    row.id.erase(stars, row.id.end());
    row.name = tokens[16];
    row.version = WithoutTag(tokens[3]);
    row.share = WithoutTag(tokens[6]);
    row.searches = WithoutTag(tokens[13]);
    row.flags = WithoutTag(tokens[15]);
    return row;
}

}  // namespace

std::vector<ClientRow> ParseVcAnswer(std::string_view answer) {
    std::vector<ClientRow> rows;
    AnswerTokens lines(answer, "[()", "]|");
    while (lines.Next()) {
        const std::vector<std::string>& tokens = lines.Tokens();
        if (tokens.size() >= kClientLineTokens && tokens[0] != kHeadingWord) {
            rows.push_back(Row(tokens));
        }
    }
    return rows;
}

}  // namespace tolvar
