// Parses arbitrary bytes as a "vs" answer. Besides memory safety it checks what the list relies
// on: no cell holds a blank, a bracket, a parenthesis or a line feed, no more rows come than
// complete lines, a name is empty, the IP or at least four bytes, and "working only" never
// touches the totals.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "monitor/ColumnTables.h"
#include "monitor/ParseVsAnswer.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool CleanCell(const std::string& cell) {
    return cell.find_first_of(" []()\n") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool workingOnly = (data[0] & 1) != 0;
    const std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);
    const tolvar::ServerTotals previous{"old users", "old files", "old servers"};

    const tolvar::VsAnswer result = tolvar::ParseVsAnswer(answer, workingOnly, previous);

    std::size_t lineFeeds = 0;
    for (const char c : answer) {
        lineFeeds += c == '\n' ? 1 : 0;
    }
    Check(result.rows.size() <= lineFeeds);
    if (workingOnly) {
        Check(result.totals == previous);
    }
    for (const tolvar::KnownServerRow& row : result.rows) {
        for (const std::string& cell : tolvar::CellsOf(row, tolvar::kKnownServerColumns)) {
            Check(CleanCell(cell));
        }
        Check(!row.num.empty() && !row.users.empty() && !row.files.empty());
        Check(row.name.empty() || row.name == row.ip || row.name.size() >= 4);
    }
    return 0;
}
