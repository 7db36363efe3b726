#include "OutputChannel.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace esim {

OutputChannel::OutputChannel(const SimOptions& options, const SimClock& clock)
    : options_(options), clock_(clock) {}

void OutputChannel::WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;  // the reader is gone; nobody is left to tell
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void OutputChannel::WritePieces(std::string_view bytes) const {
    if (options_.piece <= 0) {
        WriteAll(STDOUT_FILENO, bytes);
        return;
    }
    const auto pieceSize = static_cast<std::size_t>(options_.piece);
    bool first = true;
    while (!bytes.empty()) {
        if (!first) {
            clock_.Sleep(options_.piecePauseMs);
        }
        first = false;
        const std::size_t size = std::min(pieceSize, bytes.size());
        WriteAll(STDOUT_FILENO, bytes.substr(0, size));
        bytes.remove_prefix(size);
    }
}

void OutputChannel::Answer(std::string_view commandWord, const std::string& text) const {
    clock_.Sleep(options_.delayMs);
    if (!options_.crash.empty() && commandWord == options_.crash) {
        WritePieces(std::string_view(text).substr(0, text.size() / 2));
        // A crash on purpose should not leave a core file in the test's directory.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::abort();
    }
    WritePieces(text);
}

void OutputChannel::Log(const std::string& line) const {
    if (options_.silent) {
        return;
    }
    WriteAll(STDOUT_FILENO, "log: " + line + "\n");
}

}  // namespace esim
