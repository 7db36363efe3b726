// Captions fitted to the room they need: the free room between neighbours, check boxes centred
// and moved clear of their neighbours, captions that grow, wrap or widen their window, links
// sized to their texts, and the refit when a caption changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>

#include "platform/ControlFit.h"
#include "platform/ControlFitStates.h"
#include "platform/ControlText.h"
#include "platform/DialogBase.h"
#include "platform/DialogMetrics.h"
#include "platform/FreeRoom.h"
#include "platform/GroupFrame.h"
#include "platform/TextExtent.h"

namespace tolvar {
namespace {

using K = ControlKind;

// ---- the plain room rules ----

TEST(FreeRoom, ReachesTheNearestControlsOnTheRowOrTheBounds) {
    const PixelRect rect{100, 10, 50, 14};
    const PixelRect others[] = {
        {200, 12, 30, 10},  // next on the row
        {300, 10, 20, 14},  // further along the row
        {0, 10, 40, 14},    // before it on the row
        {110, 40, 30, 10},  // below it: not on its row
        {160, 0, 30, 10},   // above the row, touching it only
    };
    EXPECT_EQ(FreeRoom(rect, others, {0, 500}, Axis::kHorizontal), (Span{40, 200}));
    EXPECT_EQ(FreeRoom(rect, others, {0, 500}, Axis::kVertical), (Span{0, 40}));
    EXPECT_EQ(FreeRoom(rect, {}, {5, 480}, Axis::kHorizontal), (Span{5, 480}));
}

TEST(FreeRoom, AnOverlappingControlClosesTheSideItReachesInto) {
    const PixelRect rect{100, 10, 50, 14};
    struct Case {
        const char* what;
        PixelRect other;
        Span room;
    };
    const Case cases[] = {
        {"starts inside, reaches beyond the end", {140, 10, 40, 14}, {0, 140}},
        {"reaches in from before", {80, 10, 40, 14}, {120, 500}},
        {"covers it", {90, 10, 80, 14}, {170, 90}},
        {"lies within, centre after", {130, 12, 10, 5}, {0, 130}},
        {"lies within, centre before", {105, 12, 10, 5}, {115, 500}},
    };
    for (const Case& c : cases) {
        const PixelRect others[] = {c.other};
        EXPECT_EQ(FreeRoom(rect, others, {0, 500}, Axis::kHorizontal), c.room) << c.what;
    }
}

TEST(Widen, GrowsAwayFromTheAnchorFirstAndNeverShrinks) {
    struct Case {
        Span span;
        int need;
        Span room;
        Anchor anchor;
        Span result;
    };
    const Case cases[] = {
        {{10, 50}, 30, {0, 100}, Anchor::kStart, {10, 50}},       // fits already
        {{10, 50}, 60, {0, 100}, Anchor::kStart, {10, 70}},       // to the right
        {{10, 50}, 60, {0, 60}, Anchor::kStart, {0, 60}},         // right full: the rest left
        {{10, 50}, 80, {0, 60}, Anchor::kStart, {0, 60}},         // short of the need
        {{10, 50}, 60, {0, 100}, Anchor::kEnd, {0, 60}},          // to the left, then right
        {{40, 60}, 30, {0, 100}, Anchor::kCentre, {35, 65}},      // both sides alike
        {{40, 60}, 40, {38, 100}, Anchor::kCentre, {38, 78}},     // left full: the rest right
        {{100, 150}, 60, {170, 90}, Anchor::kStart, {100, 150}},  // covered: no room at all
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Widen(c.span, c.need, c.room, c.anchor), c.result)
            << c.span.begin << ".." << c.span.end << " need " << c.need;
    }
}

TEST(MoveInto, MovesAsLittleAsNeededOrNotAtAll) {
    EXPECT_EQ(MoveInto({75, 89}, {61, 84}), (Span{70, 84}));
    EXPECT_EQ(MoveInto({50, 60}, {55, 100}), (Span{55, 65}));
    EXPECT_EQ(MoveInto({70, 80}, {60, 90}), (Span{70, 80}));
    EXPECT_EQ(MoveInto({70, 90}, {75, 85}), (Span{70, 90}));  // longer than the room
}

// ---- fitted dialogs ----

constexpr std::uint32_t kWindow = dialog_style::kPopup | dialog_style::kModalFrame;

std::unique_ptr<DialogBase> Built(const DialogTemplate& dialog) {
    auto window = std::make_unique<DialogBase>(dialog);
    window->Create();
    return window;
}

QRect PlaceOf(const DialogBase& window, int id) {
    return TemplatePlace(window.Item(id)).value_or(QRect());
}

int MarginPixels(const DialogBase& window) {
    return DialogUnitsFor(window.font()).ToPixelsX(7);
}

constexpr ControlTemplate kRowControls[] = {
    {10, K::kText, "A caption that is far too long", 7, 7, 20, 8},
    {11, K::kEdit, "", 140, 5, 40, 12},
    {20, K::kText, "Blocked", 40, 30, 12, 8},
    {21, K::kEdit, "", 52, 28, 40, 12},
    {30, K::kText, "Before a hidden field", 7, 50, 20, 8},
    {31, K::kEdit, "", 40, 48, 40, 12, style::kHidden},
    {40, K::kText, "Right-aligned caption", 100, 70, 20, 8, style::kRight},
    {41, K::kEdit, "", 122, 68, 40, 12},
};
constexpr DialogTemplate kRowDialog = {900, "Rows", 200, 90, kWindow, kRowControls};

TEST(ControlFit, ACaptionGrowsAwayFromItsAlignmentUpToTheNextControl) {
    const auto window = Built(kRowDialog);
    // Left-aligned: to the right, as far as its text needs.
    QWidget* grown = window->Item(10);
    EXPECT_EQ(grown->geometry().topLeft(), PlaceOf(*window, 10).topLeft());
    EXPECT_EQ(grown->width(), CaptionWidthNeeded(grown));
    EXPECT_LE(grown->geometry().right(), window->Item(11)->x());

    // Blocked on the right by its field: the rest of the room it needs comes from the left.
    QWidget* blocked = window->Item(20);
    EXPECT_EQ(blocked->geometry().right(), PlaceOf(*window, 20).right());
    EXPECT_LT(blocked->x(), PlaceOf(*window, 20).x());
    EXPECT_GE(blocked->x(), MarginPixels(*window));
    EXPECT_EQ(blocked->width(), CaptionWidthNeeded(blocked));

    // A hidden control may be shown later: nothing grows over it.
    EXPECT_LE(window->Item(30)->geometry().right() + 1, window->Item(31)->x());
    EXPECT_LT(window->Item(30)->width(), CaptionWidthNeeded(window->Item(30)));

    // Right-aligned: its right end stays at its field.
    QWidget* right = window->Item(40);
    EXPECT_EQ(right->geometry().right(), PlaceOf(*window, 40).right());
    EXPECT_EQ(right->width(), CaptionWidthNeeded(right));
    // Centred on its field's height.
    const QRect field = window->Item(41)->geometry();
    EXPECT_EQ(right->y(), field.top() + (field.height() - right->height()) / 2);
}

TEST(ControlFit, ACaptionThatBecomesShorterGivesItsRoomBack) {
    const auto window = Built(kRowDialog);
    QWidget* label = window->Item(10);
    SetControlText(label, "Short");
    const QRect shortRect = label->geometry();
    EXPECT_EQ(shortRect.left(), PlaceOf(*window, 10).left());
    EXPECT_EQ(shortRect.width(), PlaceOf(*window, 10).width());
    SetControlText(label, "A caption that is longer again");
    EXPECT_EQ(label->width(), CaptionWidthNeeded(label));
    EXPECT_EQ(label->y(), shortRect.y());
    window->SetItemText(20, "ok");
    EXPECT_EQ(window->Item(20)->x(), PlaceOf(*window, 20).x());
    EXPECT_EQ(window->Item(20)->width(), PlaceOf(*window, 20).width());
}

constexpr ControlTemplate kWrapControls[] = {
    {10, K::kText, "one two three four five six seven eight nine ten", 7, 7, 60, 8},
    {11, K::kEdit, "", 70, 5, 40, 12},
    {20, K::kText, "another caption far too long for its place", 7, 60, 60, 8},
    {21, K::kEdit, "", 70, 58, 40, 12},
    {22, K::kEdit, "", 7, 69, 60, 12},
};
constexpr DialogTemplate kWrapDialog = {901, "Wrap", 120, 90, kWindow, kWrapControls};

TEST(ControlFit, ALabelStoppedByItsNeighboursWrapsWhereTheRoomBelowHoldsTheLines) {
    const auto window = Built(kWrapDialog);
    auto* wrapped = window->ItemAs<QLabel>(10);
    EXPECT_TRUE(wrapped->wordWrap());
    EXPECT_GT(wrapped->height(), LabelLineHeight(wrapped));
    EXPECT_EQ(wrapped->height(), WrappedLabelHeight(wrapped, wrapped->width()));
    EXPECT_LE(wrapped->geometry().right(), window->Item(11)->x());

    // A field right below leaves no room for a second line: the label stays one line high.
    auto* kept = window->ItemAs<QLabel>(20);
    EXPECT_FALSE(kept->wordWrap());
    EXPECT_EQ(kept->height(), PlaceOf(*window, 20).height());
    EXPECT_FALSE(kept->geometry().intersects(window->Item(22)->geometry()));
}

constexpr ControlTemplate kEdgeControls[] = {
    {10, K::kText, "Stopping...", 11, 13, 40, 8},
};
constexpr DialogTemplate kEdgeDialog = {902, "Edge", 60, 34, kWindow, kEdgeControls};

TEST(ControlFit, ACaptionStoppedOnlyByTheWindowMarginWidensTheWindowAndNarrowsItAgain) {
    const auto window = Built(kEdgeDialog);
    const QSize own = window->size();
    QWidget* label = window->Item(10);
    SetControlText(label, "Stopping the server, please wait a little while...");
    EXPECT_EQ(label->geometry().topLeft(), PlaceOf(*window, 10).topLeft());
    EXPECT_EQ(label->width(), CaptionWidthNeeded(label));
    EXPECT_EQ(window->width(), label->geometry().right() + 1 + MarginPixels(*window));
    // The window stays fixed in size, only at the new width.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->height(), own.height());

    SetControlText(label, "Done");
    EXPECT_EQ(window->size(), own);
}

constexpr ControlTemplate kLineControls[] = {
    {10, K::kText, "Name", 7, 9, 30, 8},
    {11, K::kEdit, "", 40, 7, 50, 12},
    {12, K::kPushButton, "Update", 110, 6, 40, 14},
    {13, K::kText, "%", 92, 9, 10, 8},
    {20, K::kText, "Alone", 7, 30, 30, 8},
    {21, K::kPushButton, "Tall", 110, 26, 40, 30},
    {22, K::kEdit, "", 40, 28, 50, 12},
    {30, K::kText, "Choice", 7, 62, 30, 8},
    {31, K::kComboBox, "", 40, 60, 50, 60},
    {40, K::kText, "Unpaired", 7, 90, 30, 8},
};
constexpr DialogTemplate kLineDialog = {904, "Lines", 160, 110, kWindow, kLineControls};

TEST(ControlFit, LabelsAreCentredOnTheirFieldsAndButtonsTakeTheirEditsLine) {
    const auto window = Built(kLineDialog);
    const auto middle = [&](int id) {
        const QRect rect = window->Item(id)->geometry();
        return rect.top() + rect.height() / 2.0;
    };
    // A label on either side of a field, an edit or a combo box, sits on its middle.
    for (int label : {10, 13, 20, 30}) {
        SCOPED_TRACE(label);
        const int field = label == 13 ? 11 : label == 30 ? 31 : label + 1 + (label == 20);
        EXPECT_NEAR(middle(label), middle(field), 1.0);
        EXPECT_EQ(window->Item(label)->height(), LabelLineHeight(window->ItemAs<QLabel>(label)));
    }
    // A label with no field on its row keeps the top of its place.
    EXPECT_EQ(window->Item(40)->geometry().topLeft(), PlaceOf(*window, 40).topLeft());

    // The button beside the edit is on the edit's line, as high as the edit.
    QWidget* edit = window->Item(11);
    QWidget* button = window->Item(12);
    ASSERT_NE(PlaceOf(*window, 12).height(), edit->height());
    EXPECT_EQ(button->y(), edit->y());
    EXPECT_EQ(button->height(), edit->height());
    // One much taller than its neighbour is no part of the edit's row.
    QWidget* tall = window->Item(21);
    EXPECT_EQ(tall->y(), PlaceOf(*window, 21).y());
    EXPECT_EQ(tall->height(), PlaceOf(*window, 21).height());
}

constexpr ControlTemplate kCheckControls[] = {
    {10, K::kCheckBox, "Public", 100, 26, 60, 10},
    {11, K::kCheckBox, "Stay", 100, 42, 60, 10},
    {12, K::kPushButton, "Detect", 100, 48, 60, 12, style::kHover},
    {20, K::kGroupBox, "A longer group title", 7, 70, 60, 30},
    {21, K::kRadioButton, "16", 12, 82, 20, 10, style::kGroupStart},
    {22, K::kRadioButton, "32", 36, 82, 20, 10},
    {23, K::kEdit, "", 130, 70, 40, 12},
};
constexpr DialogTemplate kCheckDialog = {903, "Checks", 180, 110, kWindow, kCheckControls};

TEST(ControlFit, ACheckBoxIsAsTallAsItsContentAndMovesClearOfANeighbour) {
    const auto window = Built(kCheckDialog);
    QWidget* alone = window->Item(10);
    const QRect alonePlace = PlaceOf(*window, 10);
    ASSERT_LT(CheckContentHeight(alone), alonePlace.height());
    EXPECT_EQ(alone->height(), CheckContentHeight(alone));
    EXPECT_EQ(alone->y(), alonePlace.y() + (alonePlace.height() - alone->height()) / 2);

    // Centred in its place it would still reach into the button below: it moves up, no further
    // than it must and not into the check box above.
    QWidget* crowded = window->Item(11);
    QWidget* button = window->Item(12);
    EXPECT_EQ(crowded->height(), CheckContentHeight(crowded));
    EXPECT_EQ(crowded->geometry().bottom() + 1, button->y());
    EXPECT_GE(crowded->y(), alone->geometry().bottom() + 1);
    EXPECT_EQ(button->geometry(), PlaceOf(*window, 12));
    EXPECT_EQ(crowded->x(), PlaceOf(*window, 11).x());
}

TEST(ControlFit, AGroupGrowsForItsTitleOverItsOwnButtonsOnly) {
    const auto window = Built(kCheckDialog);
    auto* group = window->ItemAs<GroupFrame>(20);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->x(), PlaceOf(*window, 20).x());
    EXPECT_LE(group->TitleRect().right() + 1, group->width());
    EXPECT_LE(group->geometry().right(), window->Item(23)->x());
    // Its radio buttons stay where they are, inside it.
    for (int id : {21, 22}) {
        EXPECT_EQ(window->Item(id)->x(), PlaceOf(*window, id).x());
        EXPECT_TRUE(group->geometry().contains(window->Item(id)->geometry())) << id;
    }
}

constexpr ControlTemplate kLinkControls[] = {
    {10, K::kText, "left", 7, 7, 100, 10},
    {11, K::kText, "centred", 7, 20, 100, 10, style::kCentre},
    {12, K::kText, "right", 7, 33, 100, 10, style::kRight},
    {13, K::kText, "a link longer than its place", 7, 46, 20, 8},
};
constexpr DialogTemplate kLinkDialog = {904, "Links", 200, 60, kWindow, kLinkControls};

TEST(ControlFit, ALinkIsAsWideAndAsHighAsItsTextOnTheSideItsAlignmentKeeps) {
    const auto window = Built(kLinkDialog);
    for (int id : {10, 11, 12, 13}) {
        SetFitToText(window->Item(id), true);
    }
    for (int id : {10, 11, 12, 13}) {
        auto* link = window->ItemAs<QLabel>(id);
        const QRect place = PlaceOf(*window, id);
        SCOPED_TRACE(id);
        EXPECT_EQ(link->width(), CaptionWidthNeeded(link));
        EXPECT_EQ(link->height(), LabelLineHeight(link));
        EXPECT_EQ(link->y(), place.y());
    }
    EXPECT_EQ(window->Item(10)->x(), PlaceOf(*window, 10).x());
    EXPECT_NEAR(window->Item(11)->geometry().center().x(), PlaceOf(*window, 11).center().x(), 1);
    EXPECT_EQ(window->Item(12)->geometry().right(), PlaceOf(*window, 12).right());
    EXPECT_EQ(window->Item(13)->x(), PlaceOf(*window, 13).x());

    // An ordinary label again: back to its place, one line high at its top.
    auto* plain = window->ItemAs<QLabel>(12);
    SetFitToText(plain, false);
    const QRect place = PlaceOf(*window, 12);
    ASSERT_GT(place.height(), LabelLineHeight(plain));
    EXPECT_EQ(plain->geometry(),
              QRect(place.topLeft(), QSize(place.width(), LabelLineHeight(plain))));
}

TEST(ControlFit, ADeferralFitsOnceAtItsEnd) {
    const auto window = Built(kRowDialog);
    QWidget* label = window->Item(10);
    {
        const FitDeferral outer(window.get());
        {
            const FitDeferral inner(window.get());
            SetControlText(label, "Short");
        }
        EXPECT_NE(label->geometry(), PlaceOf(*window, 10));
    }
    EXPECT_EQ(label->geometry(), PlaceOf(*window, 10));
}

// Counts the paint events of a window's labels.
struct LabelPaints : QObject {
    explicit LabelPaints(const QWidget& window) {
        for (QLabel* label : window.findChildren<QLabel*>()) {
            label->installEventFilter(this);
        }
    }
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int count = 0;
};

TEST(ControlFit, ACaptionSetToTheTextItHasAndAFitThatChangesNothingRepaintNothing) {
    const auto window = Built(kWrapDialog);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    const QRect wrapped = window->Item(10)->geometry();
    const LabelPaints paints(*window);
    window->SetItemText(10, window->ItemText(10));
    window->SetItemText(20, window->ItemText(20));
    FitControls(window.get());
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 0);
    EXPECT_EQ(window->Item(10)->geometry(), wrapped);
    // A text that does change is still fitted and painted.
    window->SetItemText(20, "short");
    QApplication::processEvents();
    EXPECT_GT(paints.count, 0);
    EXPECT_EQ(window->Item(20)->geometry(), PlaceOf(*window, 20));
}

TEST(ControlFit, AControlsFitStateEndsWithTheControl) {
    // A widget made later at the same address must start without a template place.
    ControlFitStates states;
    auto control = std::make_unique<QWidget>();
    const QWidget* address = control.get();
    states.Get(control.get()).place = QRect(1, 2, 3, 4);
    ASSERT_NE(states.Find(address), nullptr);
    control.reset();
    EXPECT_EQ(states.Find(address), nullptr);
}

}  // namespace
}  // namespace tolvar
