#pragma once

namespace tolvar {

// The Advanced page's settings. The values here are the ones the page holds before
// "tolvar.ini" was ever read; they remain only while the file cannot be loaded.
struct AdvancedSettings {
    int minVersion = 60;  // of the clients eserver accepts
    int maxVersion = 9999;
    int minEVersion = 24;  // of eMule clients; stored as "0x" and these two digits
    int hardLimit = 1001;
    int softLimit = 1000;
    bool lowIdEnable = false;
    int lowIdPercent = 30;
    bool zlibEnable = true;
    int zlibLevel = 9;
    bool zlibClientsOnly = false;
    bool keywordSearch = false;
    bool writeLogFile = false;
    bool clearLogFile = false;  // [Control] clear, read by the Server page's Start
    // Cache parameters of eserver's tables, proposed from the processor's name.
    int cacheLine = 32;
    int l1CacheSize = 16;
    int l1Choice = -1;  // button of the L1 group: 0 = 16, 1 = 32, 2 = 64, 3 = 128; -1 none
    bool isPentium = false;
    bool wideCacheLine = false;

    bool operator==(const AdvancedSettings&) const = default;
};

inline constexpr char kAdaptedSoftLimitMessage[] = "adapted SoftLimit to HardLimit";

// eserver cannot keep more clients than its hard limit allows, so a larger soft limit is
// brought down to it. True when it was; the numbers are compared as unsigned, as eserver does.
bool AdaptSoftLimit(AdvancedSettings& settings);

}  // namespace tolvar
