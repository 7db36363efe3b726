#include "service/ServiceLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tolvar {

bool ServiceLog::IsJournalStream(int fd, const char* journalStream) {
    if (journalStream == nullptr) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long device = std::strtoull(journalStream, &end, 10);
    if (end == journalStream || *end != ':' || errno != 0) {
        return false;
    }
    const char* inodeText = end + 1;
    const unsigned long long inode = std::strtoull(inodeText, &end, 10);
    if (end == inodeText || *end != '\0' || errno != 0) {
        return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        return false;
    }
    return static_cast<unsigned long long>(status.st_dev) == device &&
           static_cast<unsigned long long>(status.st_ino) == inode;
}

std::string ServiceLog::Line(LogLevel level, std::string_view text) const {
    std::string line;
    if (journal_) {
        line = "<" + std::to_string(static_cast<int>(level)) + ">";
    } else if (level == LogLevel::kError) {
        line = "error: ";
    } else if (level == LogLevel::kWarning) {
        line = "warning: ";
    }
    // Blanks at the end of a text (its line break) say nothing.
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.remove_suffix(1);
    }
    if (text.size() > kLongestLine) {
        text = text.substr(0, kLongestLine);
    }
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        line += byte < ' ' || byte == 0x7f ? ' ' : c;
    }
    line += '\n';
    return line;
}

void ServiceLog::Write(LogLevel level, std::string_view text) const {
    const std::string line = Line(level, text);
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t got = ::write(fd_, line.data() + written, line.size() - written);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        written += static_cast<std::size_t>(got);
    }
}

}  // namespace tolvar
