#include "Velidex/ReadListFile.h"

#include <algorithm>
#include <cstdio>

namespace velidex {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

bool ReadListFile(const char* path, std::string& text) {
    if (path == nullptr) {
        return false;
    }
    // Binary read and our own line-break join: the file is the same bytes on every platform.
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    text.clear();
    char buffer[kChunk];
    std::size_t got = 0;
    while (text.size() < kMostListBytes &&
           (got = std::fread(buffer, 1, std::min(sizeof buffer, kMostListBytes - text.size()),
                             file)) > 0) {
        text.append(buffer, got);
    }
    // A directory opens but cannot be read; that and any other read fault count as failure.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return false;
    }
    JoinLineBreaks(text);
    return true;
}

void JoinLineBreaks(std::string& text) {
    std::string::size_type out = 0;
    for (std::string::size_type in = 0; in < text.size(); ++in) {
        if (text[in] == '\r' && in + 1 < text.size() && text[in + 1] == '\n') {
            continue;
        }
        text[out++] = text[in];
    }
    text.resize(out);
}

}  // namespace velidex
