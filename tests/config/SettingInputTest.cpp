#include <gtest/gtest.h>

#include "config/SettingDeclarations.h"
#include "config/SettingInput.h"

namespace tolvar {
namespace {

TEST(SettingInput, ANumberFieldTakesWhatThePageTakesAndSaysWhatThePageSays) {
    struct Case {
        const Setting& setting;
        const char* text;
        std::optional<int> value;
        const char* message;
    };
    const Case cases[] = {
        {setting::kPort, " 4662 ", 4662, ""},
        {setting::kPort, "-1", -1, ""},  // the Server page's port has no range
        {setting::kPort, "46a", std::nullopt, "Please enter an integer."},
        {setting::kPort, "", std::nullopt, "Please enter an integer."},
        {setting::kPort, "2147483648", std::nullopt, "Please enter an integer."},
        {setting::kHardLimit, "5000", 5000, ""},
        {setting::kHardLimit, "5001", std::nullopt,
         "Please enter an integer between 200 and 5000."},
        // Compared as unsigned: a negative number is a large one.
        {setting::kHardLimit, "-5", std::nullopt, "Please enter an integer between 200 and 5000."},
        {setting::kMinVersion, "59", std::nullopt, "Please enter an integer between 60 and 99."},
    };
    for (const auto& c : cases) {
        const NumberInput input = ReadSettingNumber(c.setting, c.text);
        EXPECT_EQ(input.value, c.value) << c.setting.name << " " << c.text;
        EXPECT_EQ(input.message, c.message) << c.setting.name << " " << c.text;
    }
}

}  // namespace
}  // namespace tolvar
