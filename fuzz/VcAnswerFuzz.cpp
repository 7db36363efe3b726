// Parses arbitrary bytes as a "vc" answer and checks the cells the list shows: no blank,
// bracket, parenthesis, bar or line feed in any, no "*" left in an ID, Low "yes" or "no", and
// no more rows than complete lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/ColumnTables.h"
#include "monitor/ParseVcAnswer.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const std::vector<tolvar::ClientRow> rows = tolvar::ParseVcAnswer(answer);

    std::size_t lineFeeds = 0;
    for (const char c : answer) {
        lineFeeds += c == '\n' ? 1 : 0;
    }
    Check(rows.size() <= lineFeeds);
    for (const tolvar::ClientRow& row : rows) {
        for (const std::string& cell : tolvar::CellsOf(row, tolvar::kClientColumns)) {
            Check(cell.find_first_of(" []()|\n") == std::string::npos);
        }
        Check(row.num != "num" && !row.num.empty() && !row.name.empty());
        Check(row.id.find('*') == std::string::npos);
        Check(row.low == "yes" || row.low == "no");
    }
    return 0;
}
