#include "config/AdvancedCacheChoice.h"

#include <iterator>

namespace tolvar {
namespace {

bool Holds(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

constexpr int kL1Sizes[] = {16, 32, 64, 128};

}  // namespace

void ProposeCacheFromProcessor(const std::string& processorName, AdvancedSettings& settings) {
    settings.l1CacheSize = 16;
    if (Holds(processorName, "Pentium")) {
        settings.isPentium = true;
    }
    if (settings.isPentium) {
        const bool pentium3 = Holds(processorName, "III");
        settings.wideCacheLine = !pentium3;
        settings.l1Choice = pentium3 ? 1 : 3;
    } else if (Holds(processorName, "XP")) {
        settings.wideCacheLine = true;
        settings.l1Choice = 2;
    } else {
        settings.wideCacheLine = false;
    }
    settings.cacheLine = CacheLineOfButton(settings.wideCacheLine ? 1 : 0);
    settings.l1CacheSize = L1CacheSizeOfChoice(settings.l1Choice);
}

int L1CacheSizeOfChoice(int choice) {
    return choice >= 0 && choice < static_cast<int>(std::size(kL1Sizes)) ? kL1Sizes[choice] : 32;
}

int L1ChoiceOfSize(int size) {
    for (int choice = 0; choice < static_cast<int>(std::size(kL1Sizes)); ++choice) {
        if (kL1Sizes[choice] == size) {
            return choice;
        }
    }
    return -1;
}

int CacheLineOfButton(int button) {
    return button == 0 ? 32 : 64;
}

int CacheLineButton(int cacheLine) {
    return cacheLine == 32 ? 0 : cacheLine == 64 ? 1 : -1;
}

}  // namespace tolvar
