#include "config/AdvancedCacheChoice.h"

#include "config/SettingDeclarations.h"
#include "config/SettingValue.h"

namespace tolvar {
namespace {

bool Holds(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

using setting::kCacheLine;
using setting::kL1CacheSize;

// The L1 buttons stand for the setting's choices, in order; no button counts as the size a
// stored value without a button is repaired to.
constexpr int kSizeWithoutButton = kL1CacheSize.repairs[0].reset;

}  // namespace

void ProposeCacheFromProcessor(const std::string& processorName, AdvancedSettings& settings) {
    settings.l1CacheSize = kL1CacheSize.choices[0];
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
    return choice >= 0 && static_cast<std::size_t>(choice) < kL1CacheSize.choiceCount
               ? kL1CacheSize.choices[choice]
               : kSizeWithoutButton;
}

int L1ChoiceOfSize(int size) {
    return ChoiceIndex(kL1CacheSize, size);
}

int CacheLineOfButton(int button) {
    return kCacheLine.choices[button == 0 ? 0 : 1];
}

int CacheLineButton(int cacheLine) {
    return ChoiceIndex(kCacheLine, cacheLine);
}

}  // namespace tolvar
