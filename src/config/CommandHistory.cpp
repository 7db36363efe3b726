#include "config/CommandHistory.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "config/AtomicFileWrite.h"

namespace tolvar {
namespace {

bool IsOneLine(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

void CommandHistory::Load(const std::string& path) {
    entries_.clear();
    browsing_ = false;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && IsOneLine(line)) {
            entries_.push_back(line);
        }
    }
    if (entries_.size() > max_) {
        entries_.erase(entries_.begin(),
                       entries_.begin() + static_cast<std::ptrdiff_t>(entries_.size() - max_));
    }
}

bool CommandHistory::Save(const std::string& path) const {
    // The atomic write keeps the bits of an existing file, so a file made first with 0600 keeps
    // them; one that exists already keeps whatever its owner gave it.
    const int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (created >= 0) {
        ::close(created);
    }
    std::string text;
    for (const std::string& entry : entries_) {
        text += entry;
        text += '\n';
    }
    return WriteFileAtomically(path, text);
}

void CommandHistory::Add(const std::string& command) {
    browsing_ = false;
    if (command.empty() || !IsOneLine(command) ||
        (!entries_.empty() && entries_.back() == command)) {
        return;
    }
    entries_.push_back(command);
    if (entries_.size() > max_) {
        entries_.erase(entries_.begin());
    }
}

std::string CommandHistory::Older(const std::string& typed) {
    if (entries_.empty()) {
        return typed;
    }
    if (!browsing_) {
        browsing_ = true;
        typed_ = typed;
        shown_ = entries_.size();
    }
    if (shown_ > 0) {
        --shown_;
    }
    return entries_[shown_];
}

std::string CommandHistory::Newer() {
    if (!browsing_) {
        return typed_;
    }
    if (shown_ + 1 < entries_.size()) {
        return entries_[++shown_];
    }
    browsing_ = false;
    return typed_;
}

}  // namespace tolvar
