// The assignments the Advanced page's Update buttons type, for the values the running-server
// tests of the page do not send.
#include "config/AdvancedUpdates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvar {
namespace {

using ::testing::ElementsAre;

TEST(AdvancedUpdates, EveryValueBecomesOneAssignmentInOrder) {
    AdvancedSettings settings;
    settings.lowIdEnable = false;
    settings.lowIdPercent = 100;
    settings.hardLimit = 5000;
    settings.softLimit = 200;
    settings.zlibEnable = false;
    settings.zlibClientsOnly = true;
    settings.zlibLevel = 0;

    const AdvancedUpdate lowId = LowIdUpdate(settings);
    EXPECT_THAT(lowId.commands, ElementsAre("LOWIDenable=false\n", "LOWIDpercent=100"));
    EXPECT_STREQ(lowId.confirmation, "updated LowID parameters");
    const AdvancedUpdate limits = LimitsUpdate(settings);
    EXPECT_THAT(limits.commands, ElementsAre("hardLimit=5000", "softLimit=200"));
    EXPECT_STREQ(limits.confirmation, "updated Limit parameters");
    const AdvancedUpdate zlib = ZlibUpdate(settings);
    EXPECT_THAT(zlib.commands,
                ElementsAre("zlib_enable=false", "only_zlib_clients=true", "zlib_complevel=0"));
    EXPECT_STREQ(zlib.confirmation, "updated zlib parameters");

    // The limits go out as they are: keeping them consistent is the page's work.
    settings.softLimit = -1;
    EXPECT_THAT(LimitsUpdate(settings).commands, ElementsAre("hardLimit=5000", "softLimit=-1"));
}

TEST(AdvancedSettingsLimits, ASoftLimitAboveTheHardOneIsBroughtDown) {
    struct Case {
        int hard;
        int soft;
        bool adapted;
        int softAfter;
    };
    const Case cases[] = {
        {1001, 1000, false, 1000}, {1001, 1001, false, 1001}, {1001, 5000, true, 1001},
        {900, 1000, true, 900},    {1001, -1, true, 1001},    {-1, 5000, false, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hard) + " " + std::to_string(c.soft));
        AdvancedSettings settings;
        settings.hardLimit = c.hard;
        settings.softLimit = c.soft;
        EXPECT_EQ(AdaptSoftLimit(settings), c.adapted);
        EXPECT_EQ(settings.softLimit, c.softAfter);
        EXPECT_EQ(settings.hardLimit, c.hard);
    }
}

}  // namespace
}  // namespace tolvar
