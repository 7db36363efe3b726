#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tolvar {

// Who serves a folder, as the holder of its lock file writes it: one "key value" line each for
// the process id, the program's name and the address of its web panel. The file is outside
// input (any program, or a damaged disk, may have written it), so reading keeps to a few short
// fields and drops what does not fit.
struct FolderOwnerHolder {
    static constexpr std::size_t kMostText = 4096;      // read no more of the file than this
    static constexpr std::size_t kMostProgram = 64;     // a program's name: letters, digits, -_.
    static constexpr std::size_t kMostPanelUrl = 1024;  // an http or https address, no blanks

    long pid = 0;  // 0: not known
    std::string program;
    std::string panelUrl;

    // The text to write; a program name or address that breaks the rules above goes unwritten.
    static std::string Text(long pid, const std::string& program, const std::string& panelUrl);
    // The holder the text names; none when the text has no valid process id. Unknown keys and
    // fields that break the rules are left out, so an older or newer program still reads it.
    static std::optional<FolderOwnerHolder> Parse(const std::string& text);

    static bool ProgramFits(const std::string& program);
    static bool PanelUrlFits(const std::string& panelUrl);
};

}  // namespace tolvar
