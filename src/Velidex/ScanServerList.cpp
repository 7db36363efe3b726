#include "Velidex/ScanServerList.h"

#include <cstdint>
#include <cstring>

namespace velidex {

namespace {

constexpr std::string_view kFirstRecordStart = "add(";
// Only the first record may do without the apostrophe; later ones are found by this.
constexpr std::string_view kRecordStart = "add('";
constexpr std::size_t kFields = 4;

// The first `what` in `text` at or after `from`. A list has a record start a few bytes after
// each record's end, so looking for the first letter and comparing beats a general search
// that prepares itself anew for each call.
std::size_t Find(std::string_view text, std::string_view what, std::size_t from) {
    const char* const end = text.data() + text.size();
    const char* at = text.data() + from;
    while (static_cast<std::size_t>(end - at) >= what.size()) {
        at = static_cast<const char*>(
            std::memchr(at, what.front(), static_cast<std::size_t>(end - at) - what.size() + 1));
        if (at == nullptr) {
            break;
        }
        if (std::memcmp(at + 1, what.data() + 1, what.size() - 1) == 0) {
            return static_cast<std::size_t>(at - text.data());
        }
        ++at;
    }
    return std::string_view::npos;
}

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

bool HoldsByte(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kOnes * byte);
    return ((x - kOnes) & ~x & kHighs) != 0;
}

// No apostrophe and no CR between `begin` and `end`: eight bytes a step, since most values are
// plain and a branch on every byte costs more than the copy.
bool IsPlain(const char* begin, const char* end) {
    for (; end - begin >= 8; begin += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, begin, sizeof word);
        if (HoldsByte(word, '\'') || HoldsByte(word, '\r')) {
            return false;
        }
    }
    for (; begin < end; ++begin) {
        if (*begin == '\'' || *begin == '\r') {
            return false;
        }
    }
    return true;
}

// Writes a value at `out` as the format reads it and returns its end: every apostrophe
// removed, a CR LF pair read as LF.
char* WriteValue(const char* begin, const char* end, char* out) {
    // The common case: a value in apostrophes with none inside and no line break.
    const char* first = begin;
    const char* last = end;
    if (first < last && *first == '\'') {
        ++first;
    }
    if (first < last && last[-1] == '\'') {
        --last;
    }
    if (IsPlain(first, last)) {
        std::memcpy(out, first, static_cast<std::size_t>(last - first));
        return out + (last - first);
    }
    for (const char* read = begin; read < end; ++read) {
        const char c = *read;
        if (c == '\'' || (c == '\r' && read + 1 < end && read[1] == '\n')) {
            continue;
        }
        *out++ = c;
    }
    return out;
}

// Writes the record's line at `out` and returns its end, or `out` itself when the record has
// fewer than four values. The values are the pieces between the commas as WriteValue reads
// them; a piece that is then empty is left out, and the pieces from the fifth on are not
// needed. No value gets a copy of its own on the way.
char* WriteRecord(const char* begin, const char* end, char* out) {
    char* const lineStart = out;
    std::size_t fields = 0;
    for (const char* piece = begin; fields < kFields && piece < end;) {
        const auto* comma = static_cast<const char*>(
            std::memchr(piece, ',', static_cast<std::size_t>(end - piece)));
        if (comma == nullptr) {
            comma = end;
        }
        // Room for the bar before the value; it is written only when a value follows.
        char* const valueStart = out + (fields > 0 ? 1 : 0);
        char* const write = WriteValue(piece, comma, valueStart);
        if (write != valueStart) {
            if (fields > 0) {
                *out = '|';
            }
            out = write;
            ++fields;
        }
        piece = comma + 1;
    }
    return fields == kFields ? out : lineStart;
}

}  // namespace

std::size_t ScanServerList(std::string_view text, char* lines, std::vector<std::size_t>& ends) {
    // Positions move forward through the one text, so a list of many megabytes is scanned in
    // linear time; every record is looked at once, between its "add(" and its ")". A line is
    // never longer than its record, and records do not overlap, so the lines fit in the room.
    char* out = lines;
    for (auto start = Find(text, kFirstRecordStart, 0); start != std::string_view::npos;) {
        const auto open = start + kFirstRecordStart.size();
        const auto close = text.find(')', open);
        if (close == std::string_view::npos) {
            // No record can end any more, so nothing after this point can be stored.
            break;
        }
        char* const lineEnd = WriteRecord(text.data() + open, text.data() + close, out);
        if (lineEnd != out) {
            out = lineEnd;
            ends.push_back(static_cast<std::size_t>(out - lines));
        }
        start = Find(text, kRecordStart, close);
    }
    return static_cast<std::size_t>(out - lines);
}

}  // namespace velidex
