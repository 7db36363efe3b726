#pragma once

#include <cstdint>
#include <string>

namespace tolvar {

// How a download ended, as the download dialog saw it.
struct DownloadEnd {
    bool cancelled = false;
    // Nothing arrived for `timeoutSeconds`.
    bool timedOut = false;
    int timeoutSeconds = 0;
    // The whole answer had not come within `totalSeconds`.
    bool totalTimedOut = false;
    int totalSeconds = 0;
    // The answer announced more than `mostBytes`, or sent more: the download stopped there.
    bool tooLarge = false;
    std::int64_t mostBytes = 0;
    bool tooManyRedirects = false;
    // The transfer's own fault, empty when it reported none.
    std::string networkError;
    // The status of the final answer after redirects; 0 when no answer came.
    int httpStatus = 0;
    std::string reasonPhrase;
    std::int64_t received = 0;
    // The length the answer announced, -1 when it named none.
    std::int64_t announced = -1;
    // Writing the received bytes failed, and why.
    std::string writeError;
    // The target file was there before the download.
    bool previousList = false;
    // The body holds at least one server the list reader would hand out.
    bool holdsServer = true;
};

struct DownloadVerdict {
    // The received bytes become the target file.
    bool replace = false;
    // What the operator is told; empty after a complete download.
    std::string message;
};

// Only a complete answer with status 200 replaces the file; anything else leaves the previous
// file (or none) in place and says why, naming the file and the address.
DownloadVerdict JudgeDownload(const std::string& url, const std::string& file,
                              const DownloadEnd& end);

}  // namespace tolvar
