#pragma once

#include "config/SettingDeclarations.h"

namespace tolvar {

// The Advanced page's settings. The values here are the ones the page holds before
// "tolvar.ini" was ever read; they remain only while the file cannot be loaded. Keyword search
// stays off until then.
struct AdvancedSettings {
    int minVersion = setting::kMinVersion.DefaultInt();  // of the clients eserver accepts
    int maxVersion = setting::kMaxVersion.DefaultInt();
    // Of eMule clients; stored as "0x" and these two digits.
    int minEVersion = setting::kMinEVersion.DefaultInt();
    int hardLimit = setting::kHardLimit.DefaultInt();
    int softLimit = setting::kSoftLimit.DefaultInt();
    bool lowIdEnable = setting::kLowIdEnable.DefaultOn();
    int lowIdPercent = setting::kLowIdPercent.DefaultInt();
    bool zlibEnable = setting::kZlibEnable.DefaultOn();
    int zlibLevel = setting::kZlibLevel.DefaultInt();
    bool zlibClientsOnly = setting::kZlibClientsOnly.DefaultOn();
    bool keywordSearch = false;
    bool writeLogFile = setting::kLogFile.DefaultOn();
    bool clearLogFile = setting::kClearLog.DefaultOn();  // [Control] clear, read by Start
    // Cache parameters of eserver's tables, proposed from the processor's name: the smallest
    // choices until then.
    int cacheLine = setting::kCacheLine.choices[0];
    int l1CacheSize = setting::kL1CacheSize.choices[0];
    int l1Choice = -1;  // button of the L1 group: 0 = 16, 1 = 32, 2 = 64, 3 = 128; -1 none
    bool isPentium = false;
    bool wideCacheLine = false;

    bool operator==(const AdvancedSettings&) const = default;
};

inline constexpr const char* kAdaptedSoftLimitMessage = setting::kSoftLimit.repairs[2].message;

// eserver cannot keep more clients than its hard limit allows, so a larger soft limit is
// brought down to it. True when it was; the numbers are compared as unsigned, as eserver does.
bool AdaptSoftLimit(AdvancedSettings& settings);

}  // namespace tolvar
