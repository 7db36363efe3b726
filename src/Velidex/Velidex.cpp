#include "Velidex/Velidex.h"

#include <utility>

#include "Velidex/MessagePresenter.h"
#include "Velidex/ReadListFile.h"
#include "Velidex/ScanServerList.h"
#include "Velidex/ShownText.h"
#include "text/SplitTokens.h"

namespace {

// The host is a deployment setting fixed when the library is built.
constexpr char kServerListUrl[] =
    "http://" VELIDEX_SERVER_LIST_HOST ":90/pl/velidex/velidex.pl?sort=nr";
constexpr std::size_t kFields = 4;

}  // namespace

CVelidex::CVelidex() = default;

CVelidex::~CVelidex() = default;

const char* CVelidex::GetURL() const {
    return kServerListUrl;
}

bool CVelidex::OpenVelidexFile(const char* path) {
    std::string text;
    if (!velidex::ReadListFile(path, text)) {
        return false;
    }
    // The operator sees the file as it came before the list is filled from it.
    velidex::PresentMessage(velidex::ShownText(text));
    entries_.clear();
    velidex::ScanServerList(text, entries_);
    readPosition_ = 0;
    return true;
}

bool CVelidex::ReadVelidexFile(const char* path, std::string& shown) {
    std::string text;
    if (!velidex::ReadListFile(path, text)) {
        return false;
    }
    shown = velidex::ShownText(text);
    entries_.clear();
    velidex::ScanServerList(text, entries_);
    readPosition_ = 0;
    return true;
}

void CVelidex::ShowListText(const std::string& shown) {
    velidex::PresentMessage(shown);
}

bool CVelidex::GetNextEntry(std::string& a, std::string& b, std::string& c, std::string& d) {
    std::vector<std::string> fields;
    while (readPosition_ >= 0 && static_cast<std::size_t>(readPosition_) < entries_.size()) {
        fields.clear();
        tolvar::SplitTokens(entries_[static_cast<std::size_t>(readPosition_)], "|", fields);
        ++readPosition_;
        // A value made of "|" alone loses fields in the split; such a line is passed over, so
        // that every entry handed out has four non-empty fields.
        if (fields.size() < kFields) {
            continue;
        }
        a = std::move(fields[0]);
        b = std::move(fields[1]);
        c = std::move(fields[2]);
        d = std::move(fields[3]);
        return true;
    }
    return false;
}

void CVelidex::SetMessagePresenter(MessagePresenter presenter) {
    velidex::SetMessagePresenter(std::move(presenter));
}
