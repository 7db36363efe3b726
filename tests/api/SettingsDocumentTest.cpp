#include <gtest/gtest.h>

#include "api/SettingsDocument.h"

namespace tolvar::api {
namespace {

using nlohmann::json;

EditableSettings Sample() {
    EditableSettings s;
    s.basic.name = "Box";
    s.basic.welcomeMessage = "Hello\r\nworld\r\n";
    s.basic.port = 4661;
    s.executable = "eserver";
    s.advanced.hardLimit = 1000;
    s.advanced.softLimit = 900;
    return s;
}

TEST(SettingsDocument, ShowsEverySettingOfBothPagesByItsStableName) {
    const json document = SettingsJson(Sample());
    EXPECT_EQ(document["server.name"], "Box");
    EXPECT_EQ(document["server.welcome"], "Hello\nworld");
    EXPECT_EQ(document["server.port"], 4661);
    EXPECT_EQ(document["server.public"], true);
    EXPECT_EQ(document["control.serverExe"], "eserver");
    EXPECT_EQ(document["server.hardLimit"], 1000);
    EXPECT_EQ(document["server.L1_cache_size"], 16);
    EXPECT_EQ(document.size(), 26u);

    // What it shows it takes back unchanged.
    EditableSettings back = Sample();
    const auto change = ApplySettingsJson(document, back);
    EXPECT_TRUE(change.refused.empty());
    EXPECT_FALSE(change.basicChanged);
    EXPECT_FALSE(change.advancedChanged);
    EXPECT_EQ(back.basic, Sample().basic);
}

TEST(SettingsDocument, TakesWhatThePageTakesAndRefusesWithThePagesMessages) {
    EditableSettings settings = Sample();
    auto change = ApplySettingsJson(
        json{{"server.port", "4662"}, {"server.welcome", "One\nTwo"}, {"server.L1_cache_size", 64}},
        settings);
    EXPECT_TRUE(change.refused.empty());
    EXPECT_TRUE(change.basicChanged);
    EXPECT_TRUE(change.advancedChanged);
    EXPECT_EQ(settings.basic.port, 4662);
    EXPECT_EQ(settings.basic.welcomeMessage, "One\r\nTwo\r\n");
    EXPECT_EQ(settings.advanced.l1Choice, 2);

    struct Case {
        json change;
        const char* message;
    };
    const Case refused[] = {
        {{{"server.hardLimit", 6000}}, "Please enter an integer between 200 and 5000."},
        {{{"server.hardLimit", -1}}, "Please enter an integer between 200 and 5000."},
        {{{"server.port", 1.5}}, "Please enter an integer."},
        {{{"server.port", "46 62"}}, "Please enter an integer."},
        {{{"server.port", true}}, "Please enter an integer."},
        {{{"server.name", "two\nlines"}}, "The text may not hold a line break or a NUL character."},
        {{{"server.desc", std::string("nul\0here", 8)}},
         "The text may not hold a line break or a NUL character."},
        {{{"server.welcome", "cr\rhere"}},
         "The message may not hold a carriage return or a NUL character."},
        {{{"server.name", 5}}, "Expected a text."},
        {{{"server.public", "true"}}, "Expected true or false."},
        {{{"server.dcache_line", 48}}, "Expected 32 or 64."},
        {{{"server.L1_cache_size", 8}}, "Expected 16, 32, 64 or 128."},
        {{{"server.filter0", "x"}}, "No such setting here."},
        // The service writes the executable it runs back at each start: an empty name would
        // not stay what was asked for.
        {{{"control.serverExe", ""}}, "Name the eserver executable to start."},
    };
    for (const auto& c : refused) {
        EditableSettings untouched = Sample();
        // A good field beside the refused one is not taken either: a change is taken whole.
        json body = c.change;
        body["server.maxClients"] = 300;
        const auto result = ApplySettingsJson(body, untouched);
        ASSERT_EQ(result.refused.size(), 1u) << body.dump();
        EXPECT_EQ(result.refused[0].message, c.message) << body.dump();
        EXPECT_EQ(untouched.basic, Sample().basic) << body.dump();
        EXPECT_EQ(untouched.advanced, Sample().advanced) << body.dump();
    }
    EditableSettings untouched = Sample();
    EXPECT_EQ(ApplySettingsJson(json::array(), untouched).refused.size(), 1u);
    // A file that names none yet is no reason to refuse other changes.
    EditableSettings unnamed = Sample();
    unnamed.executable.clear();
    EXPECT_TRUE(ApplySettingsJson(SettingsJson(unnamed), unnamed).refused.empty());
}

TEST(SettingsDocument, ASoftLimitAboveTheHardLimitIsBroughtDownAsThePageSays) {
    EditableSettings settings = Sample();
    const auto change = ApplySettingsJson(json{{"server.softLimit", 2000}}, settings);
    EXPECT_TRUE(change.refused.empty());
    EXPECT_EQ(settings.advanced.softLimit, 1000);
    ASSERT_EQ(change.messages.size(), 1u);
    EXPECT_EQ(change.messages[0], kAdaptedSoftLimitMessage);
}

}  // namespace
}  // namespace tolvar::api
