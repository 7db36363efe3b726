// The holder text of a folder's lock file: whatever it holds, a holder that parses keeps to the
// rules of each field, and writing it again reads back the same holder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "system/FolderOwnerHolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tolvar::FolderOwnerHolder;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto holder = FolderOwnerHolder::Parse(text);
    if (!holder) {
        return 0;
    }
    if (holder->pid <= 0 ||
        (!holder->program.empty() && !FolderOwnerHolder::ProgramFits(holder->program)) ||
        (!holder->panelUrl.empty() && !FolderOwnerHolder::PanelUrlFits(holder->panelUrl))) {
        std::abort();
    }
    const auto again = FolderOwnerHolder::Parse(
        FolderOwnerHolder::Text(holder->pid, holder->program, holder->panelUrl));
    if (!again || again->pid != holder->pid || again->program != holder->program ||
        again->panelUrl != holder->panelUrl) {
        std::abort();
    }
    return 0;
}
