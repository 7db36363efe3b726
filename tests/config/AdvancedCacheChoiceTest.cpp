// The cache parameters proposed from the processor's name, and how a stored L1 cache size and
// cache line replace them at the first load.
#include "config/AdvancedCacheChoice.h"

#include <gtest/gtest.h>

#include "config/AdvancedSettingsFile.h"
#include "config/IniFile.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar {
namespace {

struct ProposalCase {
    const char* name;
    bool isPentium;
    int cacheLine;
    int l1Choice;
    int l1CacheSize;
};

TEST(AdvancedCacheChoice, FollowsPentiumIiiAndXpInTheProcessorName) {
    const ProposalCase cases[] = {
        {"Pentium® III (0.25 µm)", true, 32, 1, 32},
        {"Pentium® II (0.28 µm)", true, 64, 3, 128},
        {"Unknown Pentium 4 family", true, 64, 3, 128},
        {"Athlon™ XP (Thoroughbred core)", false, 64, 2, 64},
        {"Athlon™ MP (Thoroughbred core)", false, 32, -1, 32},
        {"AMD Ryzen 7 5800X 8-Core Processor", false, 32, -1, 32},
        {"pentium iii", false, 32, -1, 32},  // the search minds the case
        {"", false, 32, -1, 32},             // no CPUID, or not x86
    };
    for (const ProposalCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdvancedSettings settings;
        ProposeCacheFromProcessor(c.name, settings);
        EXPECT_EQ(settings.isPentium, c.isPentium);
        EXPECT_EQ(settings.wideCacheLine, c.cacheLine == 64);
        EXPECT_EQ(settings.cacheLine, c.cacheLine);
        EXPECT_EQ(settings.l1Choice, c.l1Choice);
        EXPECT_EQ(settings.l1CacheSize, c.l1CacheSize);
    }
}

// The proposal, then the load of a file with or without the cache keys.
TEST(AdvancedCacheChoice, AStoredSizeAndLineReplaceTheProposalAMissingOneKeepsIt) {
    struct Case {
        const char* name;
        const char* lines;
        int cacheLine;
        int l1CacheSize;
        int l1Choice;
    };
    const Case cases[] = {
        {"Pentium III", "", 32, 32, 1},
        {"Pentium 4", "", 64, 128, 3},
        {"Athlon XP", "", 64, 64, 2},
        {"Opteron", "", 32, 32, 1},  // the default size selects its button
        {"Pentium 4", "L1_cache_size=16\n", 64, 16, 0},
        {"Athlon XP", "L1_cache_size=48\n", 64, 32, 1},
        {"Athlon XP", "dcache_line=32\n", 32, 64, 2},
        {"Pentium III", "dcache_line=64\nL1_cache_size=64\n", 64, 64, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.lines);
        test::TempDir dir;
        test::WriteFile(dir.File("tolvar.ini"), std::string("[server]\n") + c.lines);
        AdvancedSettings settings;
        ProposeCacheFromProcessor(c.name, settings);
        SettingsStore store(dir.File("tolvar.ini"));
        SettingsEditor page;
        ASSERT_TRUE(LoadAdvancedSettings(store, page, settings).loaded);
        EXPECT_EQ(settings.cacheLine, c.cacheLine);
        EXPECT_EQ(settings.l1CacheSize, c.l1CacheSize);
        EXPECT_EQ(settings.l1Choice, c.l1Choice);
    }
}

TEST(AdvancedCacheChoice, ButtonsAndSizesMapBothWays) {
    const int sizes[] = {16, 32, 64, 128};
    for (int choice = 0; choice < 4; ++choice) {
        EXPECT_EQ(L1CacheSizeOfChoice(choice), sizes[choice]);
        EXPECT_EQ(L1ChoiceOfSize(sizes[choice]), choice);
    }
    EXPECT_EQ(L1CacheSizeOfChoice(-1), 32);
    EXPECT_EQ(L1ChoiceOfSize(48), -1);
    EXPECT_EQ(CacheLineOfButton(0), 32);
    EXPECT_EQ(CacheLineOfButton(1), 64);
    EXPECT_EQ(CacheLineButton(32), 0);
    EXPECT_EQ(CacheLineButton(64), 1);
    EXPECT_EQ(CacheLineButton(128), -1);
}

}  // namespace
}  // namespace tolvar
