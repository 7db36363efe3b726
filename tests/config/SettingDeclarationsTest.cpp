// The table of every setting against the file: each declaration is consistent in itself, each
// key is read from and written to the file in its declared section and form, a missing key reads
// its default, and the Update buttons send the declared assignments in the declared order.
#include "config/SettingDeclarations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "config/AdvancedUpdates.h"
#include "config/SettingValue.h"

namespace tolvar {
namespace {

using ::testing::ElementsAreArray;

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool IsNumber(SettingForm form) {
    return form == SettingForm::kInteger || form == SettingForm::kVersion ||
           form == SettingForm::kDigits;
}

TEST(SettingDeclarationsTest, EveryNameAndEveryKeyIsDeclaredOnce) {
    std::set<std::string> names;
    std::set<std::string> keys;
    for (const Setting* setting : AllSettings()) {
        SCOPED_TRACE(setting->name);
        EXPECT_TRUE(names.insert(setting->name).second);
        // Sections and keys are one whatever their letters' case.
        EXPECT_TRUE(keys.insert(Lower(setting->section) + "/" + Lower(setting->key)).second);
        EXPECT_EQ(FindSetting(setting->name), setting);
        std::string expected = Lower(setting->section) + "." + setting->key;
        std::erase_if(expected, [](char c) { return c == '[' || c == ']'; });
        EXPECT_EQ(setting->name, expected);
    }
    EXPECT_EQ(FindSetting("server.nothing"), nullptr);
}

// Mistakes a declaration could hold: a default outside its own range, a repair that cannot
// apply or resets outside the range, a flag whose default is neither of its texts.
TEST(SettingDeclarationsTest, EachDeclarationAgreesWithItself) {
    for (const Setting* setting : AllSettings()) {
        SCOPED_TRACE(setting->name);
        const Setting& s = *setting;
        ASSERT_NE(s.section, nullptr);
        ASSERT_NE(s.key, nullptr);
        if (s.range.bounded) {
            EXPECT_TRUE(IsNumber(s.form));
            EXPECT_LE(s.range.min, s.range.max);
            if (s.defaultText != nullptr) {
                EXPECT_FALSE(Below(s, s.DefaultInt()) || Above(s, s.DefaultInt()));
            }
        }
        for (const SettingRepair& repair : s.repairs) {
            if (repair.when == RepairWhen::kNever) {
                continue;
            }
            const int reset = repair.toDefault ? s.DefaultInt() : repair.reset;
            switch (repair.when) {
                case RepairWhen::kBelow:
                case RepairWhen::kAbove:
                    EXPECT_TRUE(s.range.bounded);
                    EXPECT_FALSE(Below(s, reset) || Above(s, reset));
                    break;
                case RepairWhen::kNotListed:
                    EXPECT_GE(ChoiceIndex(s, reset), 0);
                    break;
                case RepairWhen::kAboveSetting:
                    ASSERT_NE(s.other, nullptr);
                    EXPECT_NE(repair.message, nullptr);
                    break;
                case RepairWhen::kNever:
                    break;
            }
        }
        if (s.form == SettingForm::kFlag) {
            ASSERT_NE(s.onText, nullptr);
            ASSERT_NE(s.offText, nullptr);
            EXPECT_TRUE(std::string(s.defaultText) == s.onText ||
                        std::string(s.defaultText) == s.offText);
        }
        if (s.form == SettingForm::kFixed || s.form == SettingForm::kLines) {
            EXPECT_NE(s.defaultText, nullptr);
        }
        // Only a text can hold what the store refuses; the page then names the field.
        EXPECT_EQ(s.RefusesLineBreaks(),
                  s.form == SettingForm::kText || s.form == SettingForm::kLines);
        if (s.captionId != 0) {
            EXPECT_NE(s.caption, nullptr);
        }
        // eserver takes assignments of its own settings only.
        if (s.live.group != LiveGroup::kNone) {
            EXPECT_STREQ(s.section, setting::kServer);
        }
    }
}

// A value in the setting's form for the table below, and what it reads as.
struct Sample {
    std::string stored;
    int number = 0;
    bool on = false;
};

Sample SampleOf(const Setting& s) {
    switch (s.form) {
        case SettingForm::kInteger:
        case SettingForm::kDigits: {
            const int number = s.choiceCount > 0 ? s.choices[s.choiceCount - 1]
                               : s.range.bounded ? s.range.max
                                                 : 4711;
            return {std::to_string(number), number};
        }
        case SettingForm::kVersion:
            return {VersionText(s.range.max), s.range.max};
        case SettingForm::kZeroOne:
            return {"1", 1, true};
        case SettingForm::kFlag:
            return {s.onText, 0, true};
        case SettingForm::kText:
        case SettingForm::kLines:
        case SettingForm::kFixed:
            break;
    }
    return {"value of " + std::string(s.name)};
}

// Every declared key, in its section, is what the readers read and the writers write.
TEST(SettingDeclarationsTest, EachKeyIsReadFromAndWrittenToItsPlaceInItsForm) {
    for (const Setting* setting : AllSettings()) {
        SCOPED_TRACE(setting->name);
        const Setting& s = *setting;
        const Sample sample = SampleOf(s);
        const std::string key = s.form == SettingForm::kLines ? LineKey(s, 0) : s.key;
        IniFile file;
        // The section's name in other letters: the key is found all the same.
        file.Merge("[" + Lower(s.section) + "]\r\n" + key + "=" + sample.stored + "\r\n");
        IniFile written;
        switch (s.form) {
            case SettingForm::kInteger:
            case SettingForm::kDigits:
            case SettingForm::kVersion:
                EXPECT_EQ(ReadInteger(file, s), sample.number);
                EXPECT_TRUE(WriteInteger(written, s, sample.number));
                break;
            case SettingForm::kZeroOne:
            case SettingForm::kFlag:
                EXPECT_TRUE(ReadFlag(file, s));
                EXPECT_TRUE(WriteFlag(written, s, true));
                break;
            case SettingForm::kText:
                EXPECT_EQ(ReadText(file, s), sample.stored);
                EXPECT_TRUE(WriteText(written, s, sample.stored));
                EXPECT_FALSE(WriteText(written, s, "two\nlines"));
                break;
            case SettingForm::kLines:
                EXPECT_EQ(ReadLines(file, s), sample.stored + "\r\n");
                EXPECT_TRUE(written.SetString(s.section, key, sample.stored));
                break;
            case SettingForm::kFixed:
                EXPECT_TRUE(WriteFixed(written, s));
                EXPECT_EQ(written.Text(), std::string("[") + s.section + "]\r\n" + key + "=" +
                                              s.defaultText + "\r\n\r\n");
                continue;
        }
        EXPECT_EQ(written.Text(),
                  std::string("[") + s.section + "]\r\n" + key + "=" + sample.stored + "\r\n\r\n");
    }
}

TEST(SettingDeclarationsTest, AMissingKeyReadsItsDefault) {
    const IniFile empty;
    for (const Setting* setting : AllSettings()) {
        SCOPED_TRACE(setting->name);
        const Setting& s = *setting;
        switch (s.form) {
            case SettingForm::kInteger:
            case SettingForm::kDigits:
            case SettingForm::kVersion:
                if (s.defaultText == nullptr) {
                    EXPECT_EQ(ReadInteger(empty, s, 48), 48);  // the proposal stands
                } else {
                    EXPECT_EQ(ReadInteger(empty, s), s.DefaultInt());
                }
                break;
            case SettingForm::kZeroOne:
            case SettingForm::kFlag:
                EXPECT_EQ(ReadFlag(empty, s), s.DefaultOn());
                break;
            case SettingForm::kText:
                EXPECT_EQ(ReadText(empty, s), s.defaultText != nullptr ? s.defaultText : "");
                break;
            case SettingForm::kLines:
                EXPECT_EQ(ReadLines(empty, s), "");
                break;
            case SettingForm::kFixed:
                break;
        }
    }
    // An empty text stands for the build's value where the declaration says so.
    IniFile emptied;
    emptied.Merge("[Control]\r\ndetectionHost=\r\nEntry=\r\n");
    EXPECT_EQ(ReadText(emptied, setting::kDetectionHost), setting::kDetectionHost.defaultText);
    EXPECT_EQ(ReadText(emptied, setting::kDialEntry), "");
}

TEST(SettingDeclarationsTest, RepairsComeInTheirOrderWithTheirMessages) {
    struct Case {
        const Setting* setting;
        int value;
        int repaired;
        std::vector<std::string> messages;
    };
    using namespace setting;
    const Case cases[] = {
        {&kMinVersion, 59, 60, {"MinVersion too small, reset to 60"}},
        {&kMinVersion, -1, 60, {"MinVersion too big, reset to 60"}},
        {&kMinEVersion, 100, 99, {"minEVersion too big, reset to 99"}},
        {&kZlibLevel, 0, 0, {}},
        {&kLowIdPercent, 5, 5, {}},
        {&kL1CacheSize, 48, 32, {}},
        {&kAnswerWaitMs, 999, 10000, {}},
        {&kServerListMostMB, 257, 256, {}},
        {&kServerListMostMB, 0, 64, {}},
        {&kConsoleLines, 0, 100000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting->name) + " " + std::to_string(c.value));
        int value = c.value;
        std::vector<std::string> messages;
        Repair(*c.setting, value, messages);
        EXPECT_EQ(value, c.repaired);
        EXPECT_EQ(messages, c.messages);
    }
}

// The assignments an Update button sends are the declared ones of its group, in their order.
TEST(SettingDeclarationsTest, EachUpdateSendsItsGroupsAssignmentsInTheirOrder) {
    const AdvancedSettings values;
    const struct {
        LiveGroup group;
        AdvancedUpdate update;
    } buttons[] = {{LiveGroup::kLowId, LowIdUpdate(values)},
                   {LiveGroup::kLimits, LimitsUpdate(values)},
                   {LiveGroup::kZlib, ZlibUpdate(values)}};
    for (const auto& button : buttons) {
        std::vector<std::pair<int, std::string>> declared;
        for (const Setting* setting : AllSettings()) {
            if (setting->live.group == button.group) {
                declared.emplace_back(setting->live.order, setting->key);
            }
        }
        std::sort(declared.begin(), declared.end());
        std::vector<std::string> keys;
        for (const auto& [order, key] : declared) {
            keys.push_back(key);
        }
        std::vector<std::string> sent;
        for (const std::string& command : button.update.commands) {
            sent.push_back(command.substr(0, command.find('=')));
        }
        EXPECT_THAT(sent, ElementsAreArray(keys)) << button.update.confirmation;
    }
    EXPECT_EQ(Assignment(setting::kMaxClients, 350), "maxClients=350");
    EXPECT_EQ(Assignment(setting::kLowIdEnable, true), "LOWIDenable=true\n");
}

TEST(SettingDeclarationsTest, TheVersionFormHasTwoDigitsAfterItsPrefixAndReadsBack) {
    EXPECT_EQ(VersionText(24), "0x24");
    EXPECT_EQ(VersionText(5), "0x05");
    EXPECT_EQ(VersionText(99), "0x99");
    for (int version : {5, 24, 36, 99}) {
        EXPECT_EQ(ReadVersionText(VersionText(version)), version);
    }
    EXPECT_EQ(ReadVersionText("x"), 0);
    EXPECT_EQ(ReadVersionText("ab 42"), 42);
    EXPECT_EQ(setting::kMinEVersion.DefaultInt(), 24);
}

}  // namespace
}  // namespace tolvar
