#include "api/RequestFields.h"

#include <charconv>

namespace tolvar::api {
namespace {

// A name from the query as a message shows it: short and printable, so the message stays one
// line whatever the client sent.
std::string ShownName(std::string_view name) {
    std::string shown;
    for (char c : name.substr(0, 32))
        shown += (c >= ' ' && c <= '~') ? c : '?';
    return shown;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

template <class Number>
bool ReadNumber(std::string_view text, Number& number) {
    if (text.empty() || text.size() > 20)
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    return ec == std::errc() && end == text.data() + text.size();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else if (i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace

std::string CookieValue(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const auto semicolon = header.find(';');
        const std::string_view pair = Trim(header.substr(0, semicolon));
        header =
            semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        if (Trim(pair.substr(0, equals)) != name)
            continue;
        std::string_view value = Trim(pair.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return {};
}

std::string BearerToken(std::string_view header) {
    header = Trim(header);
    constexpr std::string_view kScheme = "Bearer ";
    if (header.size() <= kScheme.size())
        return {};
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        const char a = header[i];
        const char b = kScheme[i];
        if ((a | 0x20) != (b | 0x20))
            return {};
    }
    return std::string(Trim(header.substr(kScheme.size())));
}

std::optional<QueryOptions> ParseQuery(std::string_view query, std::string& error) {
    QueryOptions options;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty())
            continue;
        const auto equals = pair.find('=');
        const std::string_view name = pair.substr(0, equals);
        const auto fail = [&](std::string why) {
            error = std::move(why);
            return std::nullopt;
        };
        // Browsers escape a value's '/' and ':' as %2F and %3A; '+' is a blank.
        const auto decoded = Unescaped(equals == std::string_view::npos ? std::string_view()
                                                                        : pair.substr(equals + 1));
        if (!decoded)
            return fail("\"" + ShownName(name) + "\" holds a broken %-escape");
        const std::string_view value = *decoded;
        const auto twice = [&] { return fail("\"" + std::string(name) + "\" is given twice"); };
        const auto bad = [&] { return fail("\"" + std::string(name) + "\" has no valid value"); };
        if (name == "limit") {
            if (options.limit)
                return twice();
            std::uint32_t n = 0;
            if (!ReadNumber(value, n))
                return bad();
            options.limit = n;
        } else if (name == "range") {
            if (options.range)
                return twice();
            if (value.empty() || value.size() > 64)
                return bad();
            for (char c : value) {
                const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                                (c >= 'A' && c <= 'Z') || c == '.' || c == '/' || c == ':' ||
                                c == '-';
                if (!ok)
                    return bad();
            }
            options.range = std::string(value);
        } else if (name == "working") {
            if (options.working)
                return twice();
            if (value != "0" && value != "1")
                return bad();
            options.working = value == "1";
        } else if (name == "since") {
            if (options.since)
                return twice();
            std::uint64_t t = 0;
            if (!ReadNumber(value, t))
                return bad();
            options.since = t;
        } else if (name == "after") {
            if (options.after)
                return twice();
            std::uint64_t seq = 0;
            if (!ReadNumber(value, seq))
                return bad();
            options.after = seq;
        } else {
            // The name is shown only when it is short and printable, so the message stays a line.
            return fail("\"" + ShownName(name) + "\" is not an option here");
        }
    }
    return options;
}

}  // namespace tolvar::api
