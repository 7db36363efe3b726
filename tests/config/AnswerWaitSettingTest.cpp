#include "config/AnswerWaitSetting.h"

#include <gtest/gtest.h>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar {
namespace {

using std::chrono::milliseconds;

TEST(AnswerWaitSettingTest, TheKeyGivesTheLimitWithinItsBoundsElseTheDefault) {
    struct Case {
        const char* ini;  // null: no file
        milliseconds limit;
    };
    const milliseconds fallback(10000);
    const Case cases[] = {
        {nullptr, fallback},
        {"[Control]\r\nserverExe=eserver\r\n", fallback},
        {"[Control]\r\nanswerWaitMs=30000\r\n", milliseconds(30000)},
        {"[control]\r\nANSWERWAITMS=2500\r\n", milliseconds(2500)},
        {"[Control]\r\nanswerWaitMs=1000\r\n", milliseconds(1000)},
        {"[Control]\r\nanswerWaitMs=600000\r\n", milliseconds(600000)},
        {"[Control]\r\nanswerWaitMs=999\r\n", fallback},
        {"[Control]\r\nanswerWaitMs=600001\r\n", fallback},
        {"[Control]\r\nanswerWaitMs=-5000\r\n", fallback},
        {"[Control]\r\nanswerWaitMs=soon\r\n", fallback},
        {"[Control]\r\nanswerWaitMs=99999999999999\r\n", fallback},
        {"[server]\r\nanswerWaitMs=30000\r\n", fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini != nullptr ? c.ini : "no file");
        test::TempDir dir;
        const std::string ini = dir.File("tolvar.ini");
        if (c.ini != nullptr) {
            test::WriteFile(ini, c.ini);
        }
        SettingsStore store(ini);
        EXPECT_EQ(ReadAnswerWaitLimit(store), c.limit);
    }
}

}  // namespace
}  // namespace tolvar
