// The plain rules under the widgets: dialog units, number texts, caption suffixes, event
// tables.
#include <gtest/gtest.h>

#include <limits>

#include "config/IntegerText.h"
#include "platform/CaptionText.h"
#include "platform/DialogUnits.h"
#include "platform/EventTable.h"

namespace tolvar {
namespace {

TEST(DialogUnits, ScaleWithTheFontAndRoundToTheNearestPixel) {
    // The base units of "MS Sans Serif 8" at 96 dots per inch.
    const DialogUnits units(6, 13);
    EXPECT_EQ(units.ToPixelsX(406), 609);
    EXPECT_EQ(units.ToPixelsY(306), 497);
    EXPECT_EQ(units.ToPixelsX(1), 2);  // 1.5 rounds up
    EXPECT_EQ(units.ToPixelsY(3), 5);  // 4.875
    EXPECT_EQ(units.ToPixelsY(1), 2);  // 1.625
    EXPECT_EQ(units.ToPixels(89, 7, 310, 292), (PixelRect{134, 11, 465, 475}));
    // Neighbours that touch in dialog units touch in pixels, whatever the rounding.
    for (int x = 0; x < 20; ++x) {
        const PixelRect left = units.ToPixels(x, 0, 3, 8);
        const PixelRect right = units.ToPixels(x + 3, 0, 3, 8);
        EXPECT_EQ(left.x + left.width, right.x) << x;
    }
    // A larger font gives a larger dialog.
    EXPECT_GT(DialogUnits(8, 17).ToPixelsX(406), units.ToPixelsX(406));
    EXPECT_EQ(DialogUnits(0, 0).ToPixelsX(4), 1);
}

TEST(IntegerText, ReadsSignedAndUnsignedNumberFields) {
    EXPECT_EQ(ParseInt32Text("4661"), 4661);
    EXPECT_EQ(ParseInt32Text("  -12 "), -12);
    EXPECT_EQ(ParseInt32Text("+7"), 7);
    EXPECT_EQ(ParseInt32Text("2147483647"), std::numeric_limits<int>::max());
    EXPECT_EQ(ParseInt32Text("-2147483648"), std::numeric_limits<int>::min());
    for (const char* refused : {"", " ", "-", "12a", "1 2", "0x24", "2147483648", "1.5"}) {
        EXPECT_FALSE(ParseInt32Text(refused)) << refused;
    }
    EXPECT_EQ(ParseUInt32Text("4294967295"), 4294967295u);
    EXPECT_EQ(ParseUInt32Text("-1"), 4294967295u);  // as "%u" reads it
    EXPECT_FALSE(ParseUInt32Text("4294967296"));
    EXPECT_EQ(ParseIntegerText("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(ParseIntegerText("9223372036854775808"));
}

TEST(CaptionText, CutsTheSuffixFromTheFirstNumberSign) {
    EXPECT_EQ(CaptionWithoutSuffix("Start#16"), "Start");
    EXPECT_EQ(CaptionWithoutSuffix("Update"), "Update");
    EXPECT_EQ(CaptionWithoutSuffix("#47"), "");
    EXPECT_EQ(CaptionWithoutSuffix("a#1#2"), "a");
}

TEST(EventTable, RunsTheFirstHandlerOfItsEventAndControl) {
    EventTable table;
    std::vector<std::string> calls;
    table.On(ControlEvent::kClicked, 1016, [&] { calls.push_back("refresh"); })
        .On(ControlEvent::kColumnClicked, 1015,
            [&](int column) { calls.push_back("column " + std::to_string(column)); })
        .On(ControlEvent::kClicked, 1016, [&] { calls.push_back("second"); });
    EXPECT_TRUE(table.Dispatch(ControlEvent::kClicked, 1016, 0));
    EXPECT_TRUE(table.Dispatch(ControlEvent::kColumnClicked, 1015, 3));
    EXPECT_FALSE(table.Dispatch(ControlEvent::kFocusLost, 1016, 0));
    EXPECT_FALSE(table.Dispatch(ControlEvent::kClicked, 1015, 0));
    EXPECT_TRUE(table.Handles(ControlEvent::kColumnClicked, 1015));
    EXPECT_FALSE(table.Handles(ControlEvent::kTimer, 275));
    EXPECT_EQ(calls, (std::vector<std::string>{"refresh", "column 3"}));
}

}  // namespace
}  // namespace tolvar
