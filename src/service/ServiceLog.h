#pragma once

#include <string>
#include <string_view>

namespace tolvar {

// How much a line matters, as the journal's priorities count.
enum class LogLevel { kError = 3, kWarning = 4, kInfo = 6 };

// The service's log: one line per event on a descriptor (standard error). Started by systemd,
// that descriptor is the journal's stream, which reads a "<N>" in front of a line as its
// priority; on a terminal or in a file the lines are plain text. Any thread may write: a line is
// one write of a bounded size, so lines of different threads never mix.
class ServiceLog {
  public:
    // The longest line written; beyond it the text is cut. Below the size a pipe writes whole.
    static constexpr std::size_t kLongestLine = 4000;

    ServiceLog(int fd, bool journal) : fd_(fd), journal_(journal) {}

    // True when `fd` is the stream that `journalStream` (JOURNAL_STREAM's "device:inode", as
    // systemd sets it) names; false for a null or malformed text or another file.
    static bool IsJournalStream(int fd, const char* journalStream);

    void Write(LogLevel level, std::string_view text) const;
    void Error(std::string_view text) const { Write(LogLevel::kError, text); }
    void Warning(std::string_view text) const { Write(LogLevel::kWarning, text); }
    void Info(std::string_view text) const { Write(LogLevel::kInfo, text); }

    // The line as written, with its line feed: line breaks and other control characters of
    // `text` become blanks, so one event stays one line.
    std::string Line(LogLevel level, std::string_view text) const;

  private:
    int fd_;
    bool journal_;
};

}  // namespace tolvar
