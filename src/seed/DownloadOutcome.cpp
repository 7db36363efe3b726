#include "seed/DownloadOutcome.h"

namespace tolvar {
namespace {

constexpr int kHttpOk = 200;
constexpr std::int64_t kMegabyte = 1024 * 1024;

// "1 second", "90 seconds", "5 minutes".
std::string Duration(int seconds) {
    if (seconds >= 120 && seconds % 60 == 0) {
        return std::to_string(seconds / 60) + " minutes";
    }
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// The size limit as the setting names it: "64 MB", else in bytes.
std::string Limit(std::int64_t bytes) {
    return bytes % kMegabyte == 0 ? std::to_string(bytes / kMegabyte) + " MB"
                                  : std::to_string(bytes) + " bytes";
}

// Why the download did not give a list, or empty when it did.
std::string Reason(const DownloadEnd& end) {
    if (end.cancelled) {
        return "The download was cancelled.";
    }
    if (end.timedOut) {
        const int seconds = end.timeoutSeconds;
        return "The server sent nothing for " + Duration(seconds) + ".";
    }
    if (end.totalTimedOut) {
        return "The download did not end within " + Duration(end.totalSeconds) + ".";
    }
    if (end.tooLarge) {
        if (end.announced > end.mostBytes) {
            return "The server announced " + std::to_string(end.announced) +
                   " bytes, more than the limit of " + Limit(end.mostBytes) + ".";
        }
        return "The list is larger than the limit of " + Limit(end.mostBytes) + ".";
    }
    // Checked before the status, which is then only that of the last redirect.
    if (end.tooManyRedirects) {
        return "The server sent too many redirects.";
    }
    // The status says more than the transfer's fault, which only repeats it for 4xx and 5xx.
    if (end.httpStatus != 0 && end.httpStatus != kHttpOk) {
        std::string text = "The server answered HTTP " + std::to_string(end.httpStatus);
        if (!end.reasonPhrase.empty()) {
            text += " " + end.reasonPhrase;
        }
        return text + ".";
    }
    if (!end.networkError.empty()) {
        return end.networkError + ".";
    }
    if (end.httpStatus == 0) {
        return "The server sent no HTTP answer.";
    }
    if (end.announced >= 0 && end.received != end.announced) {
        return "The server announced " + std::to_string(end.announced) + " bytes and sent " +
               std::to_string(end.received) + ".";
    }
    if (!end.writeError.empty()) {
        return "The file could not be written: " + end.writeError + ".";
    }
    // A whole answer, but no list: a sign-in page on the way or an error page with status 200
    // would otherwise replace a good list with none.
    if (!end.holdsServer) {
        return "The answer holds no server line.";
    }
    return std::string();
}

}  // namespace

DownloadVerdict JudgeDownload(const std::string& url, const std::string& file,
                              const DownloadEnd& end) {
    const std::string reason = Reason(end);
    if (reason.empty()) {
        return {true, std::string()};
    }
    std::string message = file + " was not downloaded from " + url + ".\n" + reason;
    if (end.previousList) {
        message += "\nThe previous file is kept.";
    }
    return {false, message};
}

}  // namespace tolvar
