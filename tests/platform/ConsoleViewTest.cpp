// The console view on its own: lines marked by kind within their bound, a view that follows the
// end or keeps its place, find, and text selected with the mouse or the keyboard and copied as
// shown.
#include "platform/ConsoleView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

namespace tolvar {
namespace {

using Kind = ConsoleView::Kind;

std::vector<ConsoleView::Entry> Numbered(const std::string& stem, int from, int count) {
    std::vector<ConsoleView::Entry> entries;
    for (int i = from; i < from + count; ++i) {
        entries.push_back({Kind::kOut, stem + " " + std::to_string(i)});
    }
    return entries;
}

class ConsoleViewTest : public ::testing::Test {
  protected:
    ConsoleViewTest() {
        view_.resize(400, 200);
        view_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }
    // The middle of column `column` of the row `row` in sight, in the viewport.
    QPoint At(int row, int column) const {
        const QFontMetrics metrics(view_.font());
        return {kMargin + column * metrics.horizontalAdvance(QLatin1Char('x')) + 1,
                kMargin + row * metrics.lineSpacing() + metrics.lineSpacing() / 2};
    }
    bool HasRed() {
        const QImage image = view_.viewport()->grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 140 && c.green() < 90 && c.blue() < 90) {
                    return true;
                }
            }
        }
        return false;
    }

    static constexpr int kMargin = 4;
    ConsoleView view_;
};

TEST_F(ConsoleViewTest, LinesShowMarkedByKindAndTheBoundKeepsTheNewest) {
    view_.ShowEntries(false, {}, {{Kind::kNote, "starting"}, {Kind::kOut, "log: ready"}});
    EXPECT_EQ(view_.AllText(), "-- starting\nlog: ready\n");
    EXPECT_FALSE(HasRed()) << "output and notes are not shown as errors";
    view_.ShowEntries(false, {}, {{Kind::kErr, "disk full"}});
    EXPECT_EQ(view_.LastLine(), "! disk full");
    EXPECT_TRUE(HasRed()) << "an error line is shown in red";

    view_.SetMaxLines(5);
    view_.ShowEntries(false, Numbered("above", 0, 2), Numbered("below", 0, 4));
    EXPECT_EQ(view_.LineCount(), 5);
    EXPECT_EQ(view_.AllText(), "! disk full\nbelow 0\nbelow 1\nbelow 2\nbelow 3\n");
    view_.ShowEntries(true, {}, {{Kind::kOut, "afresh"}});
    EXPECT_EQ(view_.AllText(), "afresh\n");
    view_.Clear();
    EXPECT_EQ(view_.LineCount(), 0);
    EXPECT_EQ(view_.AllText(), "");
}

TEST_F(ConsoleViewTest, AViewAtTheEndFollowsItAndOneScrolledUpKeepsItsTopLine) {
    view_.SetMaxLines(300);
    view_.ShowEntries(false, {}, Numbered("line", 100, 200));
    QScrollBar& bar = *view_.verticalScrollBar();
    EXPECT_TRUE(view_.FollowsEnd());
    view_.ShowEntries(false, {}, Numbered("line", 300, 10));
    EXPECT_TRUE(view_.FollowsEnd());
    EXPECT_EQ(view_.LastLine(), "line 309");
    EXPECT_GT(bar.value(), 0);
    EXPECT_GE(bar.value() + view_.LinesInView(), view_.LineCount()) << "the newest is in sight";

    bar.setValue(50);
    ASSERT_FALSE(view_.FollowsEnd());
    const std::string top = view_.LineText(bar.value());
    view_.ShowEntries(false, Numbered("line", 80, 20), Numbered("line", 310, 5));
    EXPECT_EQ(view_.LineText(bar.value()), top) << "lines above and below leave the top line";
    view_.ShowEntries(false, {}, Numbered("line", 315, 80));
    EXPECT_EQ(view_.LineCount(), 300);
    EXPECT_EQ(view_.LineText(bar.value()), top) << "the oldest lines going leave it too";
    EXPECT_FALSE(view_.FollowsEnd());
}

TEST_F(ConsoleViewTest, WhatTheScreenShowsAfterEachBatchIsWhatAFreshPaintShows) {
    // The view paints only the rows that changed; the window's pixels must still be right.
    const auto onScreenIsFresh = [&] {
        QApplication::processEvents();
        const QRect area(view_.viewport()->mapTo(&view_, QPoint(0, 0)), view_.viewport()->size());
        const QImage shown =
            view_.screen()
                ->grabWindow(view_.winId(), area.x(), area.y(), area.width(), area.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        return shown == view_.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    view_.SetMaxLines(150);
    view_.ShowEntries(false, {}, Numbered("line", 0, 3));
    EXPECT_TRUE(onScreenIsFresh()) << "rows below the last line filled";
    int next = 3;
    for (int batch : {5, 1, 40, 2, 200}) {
        view_.ShowEntries(false, {}, Numbered("line", next, batch));
        next += batch;
        EXPECT_TRUE(onScreenIsFresh()) << "following the end, a batch of " << batch;
    }
    view_.verticalScrollBar()->setValue(20);
    view_.ShowEntries(false, Numbered("above", 0, 7), Numbered("line", next, 3));
    EXPECT_TRUE(onScreenIsFresh()) << "scrolled up, lines above and below and going";
    view_.verticalScrollBar()->setValue(view_.verticalScrollBar()->value() + 3);
    EXPECT_TRUE(onScreenIsFresh()) << "scrolled by three lines";
    view_.ShowEntries(true, {}, Numbered("afresh", 0, 2));
    EXPECT_TRUE(onScreenIsFresh()) << "started afresh";
}

TEST_F(ConsoleViewTest, FindSelectsTheNextMatchIgnoringCaseAndGoesRoundTheEnds) {
    std::vector<ConsoleView::Entry> entries = Numbered("filler", 0, 300);
    entries[10].text = "Beta one";
    entries[200].text = "and beta two";
    view_.ShowEntries(false, {}, std::move(entries));
    QScrollBar& bar = *view_.verticalScrollBar();

    ASSERT_TRUE(view_.Find("beta", false));
    EXPECT_EQ(view_.SelectedText(), "Beta");
    EXPECT_LE(bar.value(), 10);
    EXPECT_GT(bar.value() + view_.LinesInView(), 10) << "the match is brought into sight";
    ASSERT_TRUE(view_.Find("beta", false));
    EXPECT_EQ(view_.SelectedText(), "beta");
    EXPECT_LE(bar.value(), 200);
    EXPECT_GT(bar.value() + view_.LinesInView(), 200);
    ASSERT_TRUE(view_.Find("BETA", false)) << "round the end";
    EXPECT_EQ(view_.SelectedText(), "Beta");
    ASSERT_TRUE(view_.Find("beta", true)) << "backward, round the start";
    EXPECT_EQ(view_.SelectedText(), "beta");
    ASSERT_TRUE(view_.Find("filler 29", true));
    EXPECT_EQ(view_.SelectedText(), "filler 29");

    EXPECT_FALSE(view_.Find("gamma", false));
    EXPECT_EQ(view_.SelectedText(), "filler 29") << "a failed find leaves the selection";
    EXPECT_FALSE(view_.Find("", false));
}

TEST_F(ConsoleViewTest, TextSelectedWithTheMouseOrTheKeyboardCopiesAsShown) {
    view_.ShowEntries(false, {},
                      {{Kind::kOut, "first line"}, {Kind::kErr, "second"}, {Kind::kOut, "third"}});
    QWidget* viewport = view_.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, At(0, 6));
    QTest::mouseMove(viewport, At(1, 3));
    QTest::mouseMove(viewport, At(2, 2));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, At(2, 2));
    EXPECT_EQ(view_.SelectedText(), "line\n! second\nth");
    view_.setFocus();
    QTest::keyClick(&view_, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "line\n! second\nth");

    QTest::keyClick(&view_, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view_.SelectedText(), "first line\n! second\nthird");
    QTest::keyClick(&view_, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&view_, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view_, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view_, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view_.SelectedText(), "first line\n! ");
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, At(0, 7));
    EXPECT_EQ(view_.SelectedText(), "line") << "a double click takes the word";
}

}  // namespace
}  // namespace tolvar
