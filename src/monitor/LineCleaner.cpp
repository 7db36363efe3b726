#include "monitor/LineCleaner.h"

namespace tolvar {

namespace {

unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

}  // namespace

LineCleaner::LineCleaner(std::string_view removed, std::string_view blanked) {
    for (const char c : blanked) {
        actions_[Byte(c)] = Action::kBlank;
    }
    for (const char c : removed) {
        actions_[Byte(c)] = Action::kRemove;
    }
}

void LineCleaner::Clean(std::string_view line, std::string& cleaned) const {
    cleaned.clear();
    cleaned.reserve(line.size());
    for (const char c : line) {
        switch (actions_[Byte(c)]) {
            case Action::kKeep:
                cleaned.push_back(c);
                break;
            case Action::kBlank:
                cleaned.push_back(' ');
                break;
            case Action::kRemove:
                break;
        }
    }
}

}  // namespace tolvar
