#include "Velidex/ShownText.h"

#include <algorithm>

#include "Velidex/ReadListFile.h"

namespace velidex {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

}  // namespace

std::string ShownText(std::string_view bytes) {
    // Only the front is joined: a join takes at most every other byte, so twice the bound and a
    // little holds more than the bound joined, and a pair cut at the end of that front lies
    // beyond what is looked at.
    std::string text(bytes.substr(0, std::min(bytes.size(), 2 * kMostShownBytes + 4)));
    JoinLineBreaks(text);
    if (text.size() <= kMostShownBytes) {
        return text;
    }
    const std::size_t joinedSize = bytes.size() - CountLineBreakPairs(bytes);
    std::string::size_type end = text.rfind('\n', kMostShownBytes - 1);
    if (end != std::string::npos) {
        ++end;
    } else {
        // One line longer than the bound: cut before the character that does not fit whole.
        end = kMostShownBytes;
        while (end > 0 && IsContinuationByte(text[end])) {
            --end;
        }
    }
    text.resize(end);
    if (text.empty() || text.back() != '\n') {
        text += '\n';
    }
    return text + "[The rest of the file is not shown: " + std::to_string(joinedSize - end) +
           " more bytes.]";
}

}  // namespace velidex
