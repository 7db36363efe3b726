#include "system/FolderOwnerHolder.h"

#include <string_view>

namespace tolvar {
namespace {

constexpr std::string_view kPid = "pid";
constexpr std::string_view kProgram = "program";
constexpr std::string_view kPanel = "panel";
// More than any process id the kernel hands out (at most 2^22), less than a long holds.
constexpr long kMostPid = 999999999;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A process id in decimal, without sign or leading zero; 0 for anything else.
long ParsePid(std::string_view digits) {
    if (digits.empty() || digits.size() > 9 || digits[0] == '0') {
        return 0;
    }
    long pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return 0;
        }
        pid = pid * 10 + (c - '0');
    }
    return pid <= kMostPid ? pid : 0;
}

}  // namespace

bool FolderOwnerHolder::ProgramFits(const std::string& program) {
    if (program.empty() || program.size() > kMostProgram) {
        return false;
    }
    for (char c : program) {
        const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!fits) {
            return false;
        }
    }
    return true;
}

bool FolderOwnerHolder::PanelUrlFits(const std::string& panelUrl) {
    // The window offers to open it in the browser: only a web address, never a file or a
    // program's scheme that a hostile file could slip in.
    if (panelUrl.size() > kMostPanelUrl ||
        !(StartsWith(panelUrl, "http://") || StartsWith(panelUrl, "https://"))) {
        return false;
    }
    const std::size_t host = panelUrl.find("://") + 3;
    if (host >= panelUrl.size()) {
        return false;
    }
    for (char c : panelUrl) {
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f) {
            return false;
        }
    }
    return true;
}

std::string FolderOwnerHolder::Text(long pid, const std::string& program,
                                    const std::string& panelUrl) {
    std::string text;
    if (pid > 0 && pid <= kMostPid) {
        text += std::string(kPid) + " " + std::to_string(pid) + "\n";
    }
    if (ProgramFits(program)) {
        text += std::string(kProgram) + " " + program + "\n";
    }
    if (PanelUrlFits(panelUrl)) {
        text += std::string(kPanel) + " " + panelUrl + "\n";
    }
    return text;
}

std::optional<FolderOwnerHolder> FolderOwnerHolder::Parse(const std::string& text) {
    const std::string_view all = std::string_view(text).substr(0, kMostText);
    FolderOwnerHolder holder;
    bool seenPid = false;
    bool seenProgram = false;
    bool seenPanel = false;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) {
            break;  // a last line without its line feed was cut off while being written
        }
        const std::string_view line = all.substr(start, end - start);
        start = end + 1;
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(0, blank);
        const std::string value(line.substr(blank + 1));
        // The first of each key counts; a repeated one is the sign of a damaged file.
        if (key == kPid && !seenPid) {
            seenPid = true;
            holder.pid = ParsePid(value);
        } else if (key == kProgram && !seenProgram) {
            seenProgram = true;
            if (ProgramFits(value)) {
                holder.program = value;
            }
        } else if (key == kPanel && !seenPanel) {
            seenPanel = true;
            if (PanelUrlFits(value)) {
                holder.panelUrl = value;
            }
        }
    }
    if (holder.pid == 0) {
        return std::nullopt;
    }
    return holder;
}

}  // namespace tolvar
