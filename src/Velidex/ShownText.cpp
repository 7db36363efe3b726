#include "Velidex/ShownText.h"

namespace velidex {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

}  // namespace

std::string ShownText(const std::string& text) {
    if (text.size() <= kMostShownBytes) {
        return text;
    }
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
    std::string shown = text.substr(0, end);
    if (shown.empty() || shown.back() != '\n') {
        shown += '\n';
    }
    return shown + "[The rest of the file is not shown: " + std::to_string(text.size() - end) +
           " more bytes.]";
}

}  // namespace velidex
