// The start's clearing of eserver's log, as [Control] clear asks for it.
#include "control/LogClearing.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar {
namespace {

TEST(LogClearingTest, OnlyTheExactTextTrueClearsTheLog) {
    struct Case {
        const char* ini;  // null: no file
        bool clears;
    };
    const Case cases[] = {
        {"[Control]\nclear=true\n", true},
        {"[control]\nCLEAR=true\n", true},  // names ignore case, values do not
        {"[Control]\nclear=True\n", false},
        {"[Control]\nclear=1\n", false},
        {"[Control]\nclear=false\n", false},
        {"[server]\nclear=true\n", false},
        {"[Control]\nstay=1\n", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini != nullptr ? c.ini : "no file");
        test::TempDir dir;
        const std::string ini = dir.File("tolvar.ini");
        const std::string log = dir.File("log");
        if (c.ini != nullptr) {
            test::WriteFile(ini, c.ini);
        }
        test::WriteFile(log, "old log\n");
        SettingsStore store(ini);
        EXPECT_EQ(LogClearRequested(store), c.clears);
        ClearLogIfRequested(store, log);
        EXPECT_EQ(test::FileExists(log), !c.clears);
        // A log that is not there is no fault.
        ClearLogIfRequested(store, log);
    }
}

}  // namespace
}  // namespace tolvar
