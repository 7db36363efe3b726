#include "Velidex/ScanServerList.h"

#include <algorithm>
#include <iterator>

#include "text/SplitTokens.h"

namespace velidex {

namespace {

constexpr char kFirstRecordStart[] = "add(";
// Only the first record may do without the apostrophe; later ones are found by this.
constexpr char kRecordStart[] = "add('";
constexpr std::string::size_type kRecordStartLength = 4;  // "add("
constexpr std::size_t kFields = 4;

}  // namespace

void ScanServerList(const std::string& text, std::vector<std::string>& entries) {
    // Positions move forward through the one text, so a list of many megabytes is scanned in
    // linear time; every record is looked at once, between its "add(" and its ")".
    std::string record;
    std::vector<std::string> pieces;
    for (auto start = text.find(kFirstRecordStart); start != std::string::npos;) {
        const auto close = text.find(')', start + kRecordStartLength);
        if (close == std::string::npos) {
            // No record can end any more, so nothing after this point can be stored.
            break;
        }
        record.clear();
        std::remove_copy(text.begin() + static_cast<std::ptrdiff_t>(start + kRecordStartLength),
                         text.begin() + static_cast<std::ptrdiff_t>(close),
                         std::back_inserter(record), '\'');
        pieces.clear();
        tolvar::SplitTokens(record, ",", pieces);
        if (pieces.size() >= kFields) {
            entries.push_back(pieces[0] + "|" + pieces[1] + "|" + pieces[2] + "|" + pieces[3]);
        }
        start = text.find(kRecordStart, close);
    }
}

}  // namespace velidex
