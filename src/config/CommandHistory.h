#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tolvar {

// The console commands the operator typed, newest last, kept across runs of the program in a
// small file beside "tolvar.ini", and browsed with Up and Down as in a shell: Up shows older
// commands, Down newer ones and at last the text that was being typed.
class CommandHistory {
  public:
    static constexpr std::size_t kDefaultMax = 100;
    static constexpr char kFileName[] = "tolvar-history";

    explicit CommandHistory(std::size_t max = kDefaultMax) : max_(max) {}

    // Reads the file: one command a line; empty lines and lines with a CR are skipped, only the
    // newest `max` stay. A missing or unreadable file, and a link in its place, give an empty
    // history; only its first MiB is read.
    void Load(const std::string& path);
    // Writes the file atomically as one of the program's own files (OwnFile.h), readable by the
    // user alone: the commands may hold messages to the clients.
    bool Save(const std::string& path) const;

    // A command that was sent. Empty texts, texts with a line break and a repeat of the newest
    // entry are not added; browsing starts anew.
    void Add(const std::string& command);
    // Up: the entry before the one shown; `typed` is what the entry line holds now, given back
    // by Newer past the newest entry. At the oldest entry, that entry again.
    std::string Older(const std::string& typed);
    // Down: the entry after the one shown, or the text typed before browsing.
    std::string Newer();

    const std::vector<std::string>& Entries() const { return entries_; }

  private:
    std::size_t max_;
    std::vector<std::string> entries_;
    // Index of the entry shown while browsing; entries_.size() when not browsing.
    std::size_t shown_ = 0;
    bool browsing_ = false;
    std::string typed_;
};

}  // namespace tolvar
