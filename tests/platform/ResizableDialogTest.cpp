// A resizable dialog on the offscreen platform: its anchored controls follow the bottom-right
// corner, it refuses to become smaller than it opened, and a minimize changes nothing.
#include "platform/ResizableDialog.h"

#include <gtest/gtest.h>

#include <QSizeGrip>
#include <QTest>

#include "fixtures/WidgetTestSupport.h"

namespace tolvar {
namespace {

using K = ControlKind;

constexpr int kIdStretchBoth = 10;
constexpr int kIdMoveBoth = 11;
constexpr int kIdStretchWins = 12;
constexpr int kIdUnanchored = 13;

constexpr ControlTemplate kControls[] = {
    {kIdStretchBoth, K::kReportList, "", 7, 7, 100, 80},
    {kIdMoveBoth, K::kPushButton, "A", 60, 90, 40, 14},
    {kIdStretchWins, K::kPushButton, "B", 10, 90, 40, 14},
    {kIdUnanchored, K::kText, "fixed", 110, 7, 30, 10},
};

constexpr DialogTemplate kDialog = {
    900,
    "Resizable",
    150,
    110,
    dialog_style::kPopup | dialog_style::kCaption | dialog_style::kSystemMenu |
        dialog_style::kResizable,
    kControls,
};

class ResizableDialogTest : public ::testing::Test {
  protected:
    ResizableDialogTest() {
        dialog_.Create();
        dialog_.AddAnchor(kIdStretchBoth,
                          anchor::kStretchHorizontally | anchor::kStretchVertically);
        dialog_.AddAnchor(kIdMoveBoth, anchor::kMoveHorizontally | anchor::kMoveVertically);
        dialog_.AddAnchor(kIdStretchWins, anchor::kStretchHorizontally | anchor::kMoveHorizontally);
        dialog_.AddAnchor(kIdUnanchored, 0);
    }
    QRect Place(int id) const { return dialog_.Item(id)->geometry(); }
    void ResizeTo(QSize size) {
        dialog_.resize(size);
        test::RunQueuedEvents();
    }

    ResizableDialog dialog_{kDialog};
};

TEST_F(ResizableDialogTest, AnchoredControlsFollowTheCornerAndTheOpeningSizeIsTheLeast) {
    EXPECT_TRUE(dialog_.MinimumTrackingSize().isEmpty());
    ASSERT_TRUE(test::ShowActive(dialog_));
    const QSize opened = dialog_.size();
    EXPECT_EQ(dialog_.MinimumTrackingSize(), opened);
    EXPECT_NE(dialog_.findChild<QSizeGrip*>(), nullptr);
    const QRect list = Place(kIdStretchBoth);
    const QRect a = Place(kIdMoveBoth);
    const QRect b = Place(kIdStretchWins);
    const QRect text = Place(kIdUnanchored);

    ResizeTo(opened + QSize(40, 30));
    EXPECT_EQ(Place(kIdStretchBoth), list.adjusted(0, 0, 40, 30));
    EXPECT_EQ(Place(kIdMoveBoth), a.translated(40, 30));
    EXPECT_EQ(Place(kIdStretchWins), b.adjusted(0, 0, 40, 0));
    EXPECT_EQ(Place(kIdUnanchored), text);

    // Back to the opening size, then an attempt to go below it: the layout is the first one.
    for (const QSize size : {opened, opened - QSize(50, 40)}) {
        ResizeTo(size);
        EXPECT_EQ(dialog_.size(), opened);
        EXPECT_EQ(Place(kIdStretchBoth), list);
        EXPECT_EQ(Place(kIdMoveBoth), a);
        EXPECT_EQ(Place(kIdStretchWins), b);
    }
}

TEST_F(ResizableDialogTest, MinimizingAndRestoringKeepsTheLayout) {
    ASSERT_TRUE(test::ShowActive(dialog_));
    ResizeTo(dialog_.size() + QSize(25, 15));
    const QSize size = dialog_.size();
    const QRect list = Place(kIdStretchBoth);
    const QRect a = Place(kIdMoveBoth);
    dialog_.showMinimized();
    test::RunQueuedEvents();
    dialog_.showNormal();
    test::RunQueuedEvents();
    EXPECT_EQ(dialog_.size(), size);
    EXPECT_EQ(Place(kIdStretchBoth), list);
    EXPECT_EQ(Place(kIdMoveBoth), a);
}

}  // namespace
}  // namespace tolvar
