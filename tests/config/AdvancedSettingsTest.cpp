// The advanced settings in "tolvar.ini": the load with its repairs and their messages in order,
// the value forms eserver reads, and the save with its key order and its guard for a file that
// cannot be read.
#include "config/AdvancedSettingsFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "config/BasicSettings.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar {
namespace {

using test::Crlf;
using test::ReadFile;
using test::WriteFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Member = int AdvancedSettings::*;

constexpr char kUnreadableText[] =
    "tolvar.ini cannot be read, so the settings were not saved. Check the file's permissions.";

class AdvancedSettingsTest : public ::testing::Test {
  protected:
    // Loads the [server] lines given, starting from a fresh page's settings.
    AdvancedSettingsLoadResult LoadServerLines(const std::string& lines,
                                               AdvancedSettings& settings) {
        WriteFile(path_, Crlf("[server]\n" + lines));
        return Load(settings);
    }
    AdvancedSettingsLoadResult Load(AdvancedSettings& settings) {
        return LoadAdvancedSettings(store_, reader_, settings);
    }
    AdvancedSettingsSaveResult Save(const AdvancedSettings& settings) {
        return SaveAdvancedSettings(store_, settings, state_);
    }

    test::TempDir dir_;
    std::string path_ = dir_.File("tolvar.ini");
    SettingsStore store_{path_};
    SettingsEditor reader_;
    AdvancedSettingsSaveState state_;
};

struct RepairCase {
    const char* lines;
    std::vector<std::pair<Member, int>> loaded;
    std::vector<std::string> messages;
};

TEST_F(AdvancedSettingsTest, NumbersOutsideWhatEserverTakesAreRepairedWithTheirMessage) {
    const RepairCase cases[] = {
        {"minVersion=50\n",
         {{&AdvancedSettings::minVersion, 60}},
         {"MinVersion too small, reset to 60"}},
        {"minVersion=120\n",
         {{&AdvancedSettings::minVersion, 60}},
         {"MinVersion too big, reset to 60"}},
        // Compared unsigned: a negative number is a very large one.
        {"minVersion=-1\n",
         {{&AdvancedSettings::minVersion, 60}},
         {"MinVersion too big, reset to 60"}},
        {"minVersion=99\n", {{&AdvancedSettings::minVersion, 99}}, {}},
        {"maxVersion=59\n",
         {{&AdvancedSettings::maxVersion, 9999}},
         {"MaxVersion too small, reset to 9999"}},
        {"maxVersion=10000\n",
         {{&AdvancedSettings::maxVersion, 9999}},
         {"MaxVersion too big, reset to 9999"}},
        {"hardLimit=5001\n",
         {{&AdvancedSettings::hardLimit, 5000}},
         {"hardLimit too big, reset to 5000"}},
        {"softLimit=100\nhardLimit=1001\n",
         {{&AdvancedSettings::softLimit, 200}},
         {"softLimit too small, reset to 200"}},
        {"softLimit=5000\nhardLimit=1001\n",
         {{&AdvancedSettings::softLimit, 1001}},
         {"adapted SoftLimit to HardLimit"}},
        // Both repaired to 200, so they agree and nothing is adapted.
        {"hardLimit=100\nsoftLimit=150\n",
         {{&AdvancedSettings::hardLimit, 200}, {&AdvancedSettings::softLimit, 200}},
         {"hardLimit too small, reset to 200", "softLimit too small, reset to 200"}},
        {"hardLimit=300\nsoftLimit=-5\n",
         {{&AdvancedSettings::hardLimit, 300}, {&AdvancedSettings::softLimit, 300}},
         {"softLimit too big, reset to 5000", "adapted SoftLimit to HardLimit"}},
        {"zlib_complevel=10\n",
         {{&AdvancedSettings::zlibLevel, 9}},
         {"zlib_complevel invalid, reset 9"}},
        {"zlib_complevel=0\n", {{&AdvancedSettings::zlibLevel, 0}}, {}},
        {"zlib_complevel=-1\n",
         {{&AdvancedSettings::zlibLevel, 9}},
         {"zlib_complevel invalid, reset 9"}},
        {"LOWIDpercent=150\n",
         {{&AdvancedSettings::lowIdPercent, 30}},
         {"LOWIDpercent invalid, reset 30"}},
        // No lower bound on load: the page's own range check refuses it later.
        {"LOWIDpercent=5\n", {{&AdvancedSettings::lowIdPercent, 5}}, {}},
        // The first two characters are skipped whatever they are, the rest is read as decimal.
        {"minEVersion=0x30\n", {{&AdvancedSettings::minEVersion, 30}}, {}},
        {"minEVersion=1234\n", {{&AdvancedSettings::minEVersion, 34}}, {}},
        {"minEVersion=0x1F\n",
         {{&AdvancedSettings::minEVersion, 24}},
         {"minEVersion too small, reset to 24"}},
        {"minEVersion=\n",
         {{&AdvancedSettings::minEVersion, 24}},
         {"minEVersion too small, reset to 24"}},
        {"minEVersion=0x100\n",
         {{&AdvancedSettings::minEVersion, 99}},
         {"minEVersion too big, reset to 99"}},
        // Not checked at all.
        {"dcache_line=128\n", {{&AdvancedSettings::cacheLine, 128}}, {}},
        {"L1_cache_size=48\n",
         {{&AdvancedSettings::l1CacheSize, 32}, {&AdvancedSettings::l1Choice, 1}},
         {}},
        {"L1_cache_size=128\n",
         {{&AdvancedSettings::l1CacheSize, 128}, {&AdvancedSettings::l1Choice, 3}},
         {}},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.lines);
        AdvancedSettings settings;
        const AdvancedSettingsLoadResult result = LoadServerLines(c.lines, settings);
        EXPECT_TRUE(result.loaded);
        EXPECT_EQ(result.messages, c.messages);
        for (const auto& [member, value] : c.loaded) {
            EXPECT_EQ(settings.*member, value);
        }
    }
}

TEST_F(AdvancedSettingsTest, EveryRepairIsToldInTheOrderOfTheChecks) {
    AdvancedSettings settings;
    const AdvancedSettingsLoadResult result = LoadServerLines(
        // In another order than the checks run.
        "LOWIDpercent=101\nzlib_complevel=12\nsoftLimit=6000\nhardLimit=150\n"
        "minEVersion=0x00\nmaxVersion=0\nminVersion=100\n",
        settings);
    EXPECT_THAT(
        result.messages,
        ElementsAre("MinVersion too big, reset to 60", "MaxVersion too small, reset to 9999",
                    "minEVersion too small, reset to 24", "hardLimit too small, reset to 200",
                    "softLimit too big, reset to 5000", "adapted SoftLimit to HardLimit",
                    "zlib_complevel invalid, reset 9", "LOWIDpercent invalid, reset 30"));
    EXPECT_EQ(settings.softLimit, 200);
}

TEST_F(AdvancedSettingsTest, FlagsAreTrueOnlyForTheirExactText) {
    struct Case {
        const char* lines;
        bool AdvancedSettings::*member;
        bool expected;
    };
    const Case cases[] = {
        {"", &AdvancedSettings::zlibEnable, true},
        {"zlib_enable=True\n", &AdvancedSettings::zlibEnable, false},
        {"only_zlib_clients=true\n", &AdvancedSettings::zlibClientsOnly, true},
        {"logFile=true\n", &AdvancedSettings::writeLogFile, true},
        {"logFile=1\n", &AdvancedSettings::writeLogFile, false},
        {"", &AdvancedSettings::keywordSearch, true},
        {"type=key\n", &AdvancedSettings::keywordSearch, true},
        {"type=Key\n", &AdvancedSettings::keywordSearch, false},
        {"type=substring\n", &AdvancedSettings::keywordSearch, false},
        {"LOWIDenable=1\n", &AdvancedSettings::lowIdEnable, true},
        {"LOWIDenable=0\n", &AdvancedSettings::lowIdEnable, false},
        {"LOWIDenable=2\n", &AdvancedSettings::lowIdEnable, true},
        {"LOWIDenable=true\n", &AdvancedSettings::lowIdEnable, false},  // no number: 0
        {"clear=true\n[Control]\nclear=false\n", &AdvancedSettings::clearLogFile, false},
        {"[Control]\nclear=true\n", &AdvancedSettings::clearLogFile, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        AdvancedSettings settings;
        ASSERT_TRUE(LoadServerLines(c.lines, settings).loaded);
        EXPECT_EQ(settings.*c.member, c.expected);
    }
}

TEST_F(AdvancedSettingsTest, AFileWithoutTheKeysGivesTheDefaultsAndKeepsTheCacheProposal) {
    AdvancedSettings settings;
    settings.cacheLine = 64;
    settings.l1CacheSize = 128;
    settings.l1Choice = 3;
    settings.keywordSearch = false;
    ASSERT_TRUE(LoadServerLines("name=other keys only\n", settings).messages.empty());

    AdvancedSettings expected;
    expected.cacheLine = 64;
    expected.l1CacheSize = 128;
    expected.l1Choice = 3;
    expected.keywordSearch = true;  // the file's default differs from the fresh page's
    EXPECT_EQ(settings, expected);
}

// A first run has no file: the keys' defaults, the processor's proposal kept.
TEST_F(AdvancedSettingsTest, AMissingFileGivesTheDefaultsAndAnUnreadableOneChangesNothing) {
    AdvancedSettings settings;
    settings.minVersion = 77;
    settings.cacheLine = 64;
    settings.l1CacheSize = 128;
    const AdvancedSettings before = settings;
    const AdvancedSettingsLoadResult missing = Load(settings);
    EXPECT_TRUE(missing.loaded);
    EXPECT_THAT(missing.messages, IsEmpty());
    AdvancedSettings defaults;
    defaults.cacheLine = 64;
    defaults.l1CacheSize = 128;
    defaults.l1Choice = 3;
    defaults.keywordSearch = true;  // the file's default differs from the fresh page's
    EXPECT_EQ(settings, defaults);

    settings = before;
    std::filesystem::create_directory(path_);
    const AdvancedSettingsLoadResult result = Load(settings);
    EXPECT_FALSE(result.loaded);
    EXPECT_THAT(result.messages, IsEmpty());
    EXPECT_EQ(settings, before);
}

AdvancedSettings Example() {
    AdvancedSettings s;
    s.minVersion = 61;
    s.maxVersion = 5000;
    s.minEVersion = 5;
    s.hardLimit = 3000;
    s.softLimit = 2500;
    s.keywordSearch = false;
    s.writeLogFile = true;
    s.zlibEnable = false;
    s.zlibLevel = 0;
    s.zlibClientsOnly = true;
    s.cacheLine = 64;
    s.l1CacheSize = 128;
    s.l1Choice = 3;
    s.lowIdEnable = true;
    s.lowIdPercent = 45;
    s.clearLogFile = true;
    return s;
}

TEST_F(AdvancedSettingsTest, AFileWrittenFromNothingHoldsTheKeysInSaveOrder) {
    const AdvancedSettingsSaveResult result = Save(Example());
    EXPECT_TRUE(result.saved);
    EXPECT_THAT(result.pageMessage, IsEmpty());
    EXPECT_EQ(ReadFile(path_), Crlf("[server]\n"
                                    "minVersion=61\n"
                                    "maxVersion=5000\n"
                                    "minEVersion=0x05\n"
                                    "hardLimit=3000\n"
                                    "softLimit=2500\n"
                                    "type=substring\n"
                                    "logFile=true\n"
                                    "zlib_enable=false\n"
                                    "zlib_complevel=0\n"
                                    "only_zlib_clients=true\n"
                                    "dcache_line=64\n"
                                    "L1_cache_size=128\n"
                                    "LOWIDenable=1\n"
                                    "LOWIDpercent=45\n"
                                    "\n"
                                    "[Control]\n"
                                    "clear=true\n"
                                    "\n"));
}

TEST_F(AdvancedSettingsTest, ASaveReplacesItsKeysInPlaceAndKeepsEverythingElse) {
    WriteFile(path_, Crlf("[server]\n"
                          "name=Mine\n"
                          "minEVersion=0x30\n"
                          "type=Key\n"
                          "LOWIDenable=2\n"
                          "futureKey=kept\n"
                          "[Control]\n"
                          "serverExe=eserver-sim\n"
                          "[other]\n"
                          "a=b\n"));
    AdvancedSettings settings;
    ASSERT_TRUE(Load(settings).loaded);
    ASSERT_TRUE(Save(settings).saved);
    // Loaded values go back in eserver's forms: 0x30 stays, "Key" was no keyword search, 2 is on.
    EXPECT_EQ(ReadFile(path_), Crlf("[server]\n"
                                    "name=Mine\n"
                                    "minEVersion=0x30\n"
                                    "type=substring\n"
                                    "LOWIDenable=1\n"
                                    "futureKey=kept\n"
                                    "minVersion=60\n"
                                    "maxVersion=9999\n"
                                    "hardLimit=1001\n"
                                    "softLimit=1000\n"
                                    "logFile=false\n"
                                    "zlib_enable=true\n"
                                    "zlib_complevel=9\n"
                                    "only_zlib_clients=false\n"
                                    "dcache_line=32\n"
                                    "L1_cache_size=16\n"
                                    "LOWIDpercent=30\n"
                                    "\n"
                                    "[Control]\n"
                                    "serverExe=eserver-sim\n"
                                    "clear=false\n"
                                    "\n"
                                    "[other]\n"
                                    "a=b\n"
                                    "\n"));

    AdvancedSettings again;
    ASSERT_TRUE(Load(again).loaded);
    EXPECT_EQ(again, settings);
}

// Saving over a file we could not read would drop every key of eserver's that we do not know.
TEST_F(AdvancedSettingsTest, AnUnreadableFileIsLeftAloneAndReportedOnce) {
    std::filesystem::create_directory(path_);  // unreadable as a file even for root
    const AdvancedSettingsSaveResult first = Save(Example());
    EXPECT_FALSE(first.saved);
    EXPECT_TRUE(first.fileUnreadable);
    EXPECT_EQ(first.pageMessage, kUnreadableText);
    EXPECT_THAT(Save(Example()).pageMessage, IsEmpty());
    EXPECT_TRUE(std::filesystem::is_empty(path_));

    std::filesystem::remove(path_);
    EXPECT_TRUE(Save(Example()).saved);
    std::filesystem::remove(path_);
    std::filesystem::create_directory(path_);
    EXPECT_EQ(Save(Example()).pageMessage, kUnreadableText);
}

TEST_F(AdvancedSettingsTest, AFailedWriteIsToldOnceWhileItLasts) {
    const std::string behindLink = dir_.File("gone/tolvar.ini");
    std::filesystem::create_symlink(behindLink, path_);
    const std::string text =
        "Unable to save the settings to tolvar.ini: its folder does not exist.";
    const AdvancedSettingsSaveResult first = Save(Example());
    EXPECT_FALSE(first.saved);
    EXPECT_FALSE(first.fileUnreadable);
    EXPECT_EQ(first.pageMessage, text);
    EXPECT_THAT(Save(Example()).pageMessage, IsEmpty());

    std::filesystem::create_directory(dir_.File("gone"));
    EXPECT_TRUE(Save(Example()).saved);
    std::filesystem::remove_all(dir_.File("gone"));
    EXPECT_EQ(Save(Example()).pageMessage, text);
}

}  // namespace
}  // namespace tolvar
