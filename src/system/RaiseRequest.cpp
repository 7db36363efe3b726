#include "system/RaiseRequest.h"

#include <algorithm>

namespace tolvar {
namespace {

constexpr char kVerb[] = "raise";

}  // namespace

bool RaiseRequest::TokenFits(const std::string& token) {
    return !token.empty() && token.size() <= kMostToken &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c <= '~'; });
}

std::string RaiseRequest::Line(const std::string& token) {
    return TokenFits(token) ? std::string(kVerb) + " " + token + "\n" : std::string(kVerb) + "\n";
}

std::optional<RaiseRequest> RaiseRequest::Parse(const std::string& line) {
    const std::string verb = kVerb;
    if (line == verb) {
        return RaiseRequest{};
    }
    if (line.size() <= verb.size() + 1 || line.compare(0, verb.size() + 1, verb + " ") != 0) {
        return std::nullopt;
    }
    RaiseRequest request{line.substr(verb.size() + 1)};
    if (!TokenFits(request.token)) {
        return std::nullopt;
    }
    return request;
}

}  // namespace tolvar
