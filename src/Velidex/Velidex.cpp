#include "Velidex/Velidex.h"

#include <string_view>
#include <utility>

#include "Velidex/MessagePresenter.h"
#include "Velidex/ReadListFile.h"
#include "Velidex/ScanServerList.h"
#include "Velidex/ShownText.h"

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
    TakeList(std::move(text));
    return true;
}

bool CVelidex::ReadVelidexFile(const char* path, std::string& shown) {
    return ReadVelidexFile(path, [&shown](std::string&& text) { shown = std::move(text); });
}

bool CVelidex::ReadVelidexFile(const char* path, const TextHandler& shown) {
    std::string text;
    if (!velidex::ReadListFile(path, text)) {
        return false;
    }
    shown(velidex::ShownText(text));
    TakeList(std::move(text));
    return true;
}

void CVelidex::TakeList(std::string&& text) {
    entryEnds_.clear();
    // The lines are written over the text they are read from, so the scan needs no room of its
    // own. What they leave unused at the end is kept, not copied: a copy would cost a pass.
    entryLines_ = std::move(text);
    velidex::ScanServerList(entryLines_, entryLines_.data(), entryEnds_);
    readPosition_ = 0;
}

void CVelidex::ShowListText(const std::string& shown) {
    velidex::PresentMessage(shown);
}

bool CVelidex::GetNextEntry(std::string& a, std::string& b, std::string& c, std::string& d) {
    std::string* const fields[kFields] = {&a, &b, &c, &d};
    std::string_view pieces[kFields];
    while (readPosition_ >= 0 && static_cast<std::size_t>(readPosition_) < entryEnds_.size()) {
        const auto at = static_cast<std::size_t>(readPosition_);
        const std::size_t begin = at == 0 ? 0 : entryEnds_[at - 1];
        const std::string_view line(entryLines_.data() + begin, entryEnds_[at] - begin);
        ++readPosition_;
        // A value made of "|" alone loses fields in the split; such a line is passed over, so
        // that every entry handed out has four non-empty fields.
        if (velidex::SplitEntryLine(line, pieces) < kFields) {
            continue;
        }
        for (std::size_t i = 0; i < kFields; ++i) {
            fields[i]->assign(pieces[i]);
        }
        return true;
    }
    return false;
}

void CVelidex::SetMessagePresenter(MessagePresenter presenter) {
    velidex::SetMessagePresenter(std::move(presenter));
}
