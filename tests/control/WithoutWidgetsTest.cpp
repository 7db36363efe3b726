// The control of eserver is meant for a program without a display as much as for the window:
// this test program links the owners and runs them, and no part of Qt's widgets or painting
// may have come along.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace tolvar {
namespace {

TEST(WithoutWidgetsTest, TheOwnersLinkNeitherQtWidgetsNorQtGui) {
    std::ifstream maps("/proc/self/maps");
    ASSERT_TRUE(maps.is_open());
    bool sawCore = false;
    for (std::string line; std::getline(maps, line);) {
        EXPECT_EQ(line.find("libQt6Widgets"), std::string::npos) << line;
        EXPECT_EQ(line.find("libQt6Gui"), std::string::npos) << line;
        sawCore = sawCore || line.find("libQt6Core") != std::string::npos;
    }
    EXPECT_TRUE(sawCore);
}

}  // namespace
}  // namespace tolvar
