#include "Velidex/ReadListFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velidex {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// read() until `want` bytes are in or the file ends; false on a read error.
bool ReadInto(int fd, char* into, std::size_t want, std::size_t& got) {
    got = 0;
    while (got < want) {
        const ssize_t now = ::read(fd, into + got, want - got);
        if (now < 0 && errno == EINTR) {
            continue;
        }
        if (now < 0) {
            return false;
        }
        if (now == 0) {
            break;
        }
        got += static_cast<std::size_t>(now);
    }
    return true;
}

}  // namespace

bool ReadListFile(const char* path, std::string& text) {
    if (path == nullptr) {
        return false;
    }
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The size the file has now goes in with one read straight into the text; a file that grows
    // meanwhile is read on in chunks. A directory opens but cannot be read, so it fails here.
    struct stat status {};
    const std::size_t expected =
        ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
            ? std::min(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)), kMostListBytes)
            : 0;
    text.resize(expected);
    std::size_t have = 0;
    bool ok = ReadInto(fd, text.data(), expected, have);
    text.resize(have);
    // Whatever the file holds beyond that goes through a buffer of its own, so that the text
    // grows only when there is more and never just to find the end.
    char buffer[kChunk];
    while (ok && text.size() < kMostListBytes) {
        const std::size_t want = std::min(kChunk, kMostListBytes - text.size());
        std::size_t got = 0;
        ok = ReadInto(fd, buffer, want, got);
        text.append(buffer, got);
        if (got < want) {
            break;
        }
    }
    ::close(fd);
    return ok;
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

std::size_t CountLineBreakPairs(std::string_view text) {
    // Sixteen positions at a time, each lane counting its pairs up to the most a byte holds;
    // the lanes are added up before they could overflow. A list of many megabytes is counted
    // in well under a millisecond.
    using Lanes = signed char __attribute__((vector_size(16)));
    constexpr std::size_t kWidth = sizeof(Lanes);
    constexpr std::size_t kMostSteps = 255;
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    std::size_t pairs = 0;
    std::size_t at = 0;
    while (at + kWidth + 1 <= size) {
        Lanes counts = {};
        const std::size_t last = std::min(size - kWidth - 1, at + (kMostSteps - 1) * kWidth);
        for (; at <= last; at += kWidth) {
            Lanes here;
            Lanes next;
            std::memcpy(&here, bytes + at, kWidth);
            std::memcpy(&next, bytes + at + 1, kWidth);
            counts -= (here == '\r') & (next == '\n');
        }
        for (std::size_t lane = 0; lane < kWidth; ++lane) {
            pairs += static_cast<unsigned char>(counts[lane]);
        }
    }
    for (; at + 1 < size; ++at) {
        pairs += bytes[at] == '\r' && bytes[at + 1] == '\n' ? 1 : 0;
    }
    return pairs;
}

}  // namespace velidex
