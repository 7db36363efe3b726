#include "seed/DownloadOutcome.h"

namespace tolvar {
namespace {

constexpr int kHttpOk = 200;

// Why the download did not give a list, or empty when it did.
std::string Reason(const DownloadEnd& end) {
    if (end.cancelled) {
        return "The download was cancelled.";
    }
    if (end.timedOut) {
        const int seconds = end.timeoutSeconds;
        return "The server sent nothing for " + std::to_string(seconds) +
               (seconds == 1 ? " second." : " seconds.");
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
