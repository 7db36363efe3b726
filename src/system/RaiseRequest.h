#pragma once

#include <optional>
#include <string>

namespace tolvar {

// The line a second start sends the first: "raise", then a blank and the activation token the
// desktop started it with, if any. A token is what desktops hand out (letters, digits and
// punctuation, no blanks or controls), at most kMostToken bytes.
struct RaiseRequest {
    static constexpr std::size_t kMostToken = 256;
    // More than a request holds: a peer that sends more is not one of ours.
    static constexpr std::size_t kMostLine = kMostToken + 8;

    std::string token;

    // The line to send, with its line feed; a token that could not be sent goes unsent.
    static std::string Line(const std::string& token);
    // The request in `line` (without its line feed); none for anything else.
    static std::optional<RaiseRequest> Parse(const std::string& line);
    static bool TokenFits(const std::string& token);
};

}  // namespace tolvar
