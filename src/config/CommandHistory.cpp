#include "config/CommandHistory.h"

#include <sstream>

#include "config/OwnFile.h"

namespace tolvar {
namespace {

// Far more than the newest commands take; a larger file is not one this program wrote.
constexpr std::size_t kMaxFileBytes = 1 << 20;

bool IsOneLine(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

void CommandHistory::Load(const std::string& path) {
    entries_.clear();
    browsing_ = false;
    std::string text;
    ReadOwnFile(path, kMaxFileBytes, text);
    std::istringstream in(text);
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
    std::string text;
    for (const std::string& entry : entries_) {
        text += entry;
        text += '\n';
    }
    return WriteOwnFile(path, text);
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
