// The statistics plot: where the lines are drawn, and what hovering with the real mouse shows.
#include "platform/TimePlot.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QTest>
#include <QWindow>

#include "fixtures/WidgetTestSupport.h"

namespace tolvar {
namespace {

const QColor kRed(0xff, 0, 0);
const QColor kBlue(0, 0, 0xff);

QString Clock(std::int64_t time) {
    return QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("HH:mm:ss"));
}

class TimePlotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plot_.resize(300, 120);
        plot_.SetSeries({{QStringLiteral("Clients"), kRed}, {QStringLiteral("Files"), kBlue}});
    }
    // Rows of the plot in [top, bottom) that hold a pixel close to `colour`.
    static int RowsWith(const QImage& image, const QColor& colour, int top, int bottom) {
        int rows = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.red() - colour.red()) < 60 &&
                    std::abs(pixel.green() - colour.green()) < 60 &&
                    std::abs(pixel.blue() - colour.blue()) < 60) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    }

    TimePlot plot_;
};

TEST_F(TimePlotTest, TheNearestPointInTimeGivesEveryValueAndAGapShowsAsADash) {
    EXPECT_EQ(plot_.TextAt(150), QString());
    plot_.AddPoint({1000, {25, 7959}});
    plot_.AddPoint({1060, {30, std::nullopt}});
    plot_.AddPoint({1180, {12, 8000}});
    EXPECT_EQ(plot_.PointCount(), 3);
    // Far left, just past a third of the way (nearer 1060 than 1000), and beyond the right end.
    // Large counts are grouped as the operator's locale groups them.
    const QLocale locale;
    EXPECT_EQ(plot_.TextAt(0),
              Clock(1000) + QStringLiteral("\nClients: 25\nFiles: ") + locale.toString(7959));
    EXPECT_EQ(plot_.TextAt(110), Clock(1060) + QStringLiteral("\nClients: 30\nFiles: -"));
    EXPECT_EQ(plot_.TextAt(1000),
              Clock(1180) + QStringLiteral("\nClients: 12\nFiles: ") + locale.toString(8000));
}

TEST_F(TimePlotTest, TheOldestPointsMakeRoomBeyondTheMost) {
    for (std::int64_t time = 1; time <= 4; ++time) {
        plot_.AddPoint({time, {1, 1}});
    }
    plot_.SetMaxPoints(3);
    plot_.AddPoint({5, {1, 1}});
    ASSERT_EQ(plot_.PointCount(), 3);
    EXPECT_EQ(plot_.Points().front().time, 3);
    EXPECT_EQ(plot_.Points().back().time, 5);
}

TEST_F(TimePlotTest, EachLineIsScaledToItsOwnLargestValue) {
    // Clients stay at their largest value (the top); files fall from theirs to nothing (from
    // the top to the bottom), on a scale a thousand times larger.
    plot_.AddPoint({0, {5, 5000}});
    plot_.AddPoint({60, {5, 2500}});
    plot_.AddPoint({120, {5, 0}});
    const QImage image = plot_.grab().toImage();
    const int middle = image.height() / 2;
    EXPECT_GT(RowsWith(image, kRed, 0, middle), 0);
    EXPECT_EQ(RowsWith(image, kRed, middle, image.height()), 0);
    EXPECT_GT(RowsWith(image, kBlue, middle + 10, image.height()), 0);
    EXPECT_GT(RowsWith(image, kBlue, 20, middle - 10), 0);
}

TEST_F(TimePlotTest, HoveringMarksTheNearestPointAndShowsItsValues) {
    plot_.AddPoint({1000, {1, 2}});
    plot_.AddPoint({2000, {3, 4}});
    ASSERT_TRUE(test::ShowActive(plot_));
    QWindow* window = plot_.windowHandle();
    ASSERT_NE(window, nullptr);

    QTest::mouseMove(window, QPoint(plot_.width() - 5, 60));
    ASSERT_TRUE(QTest::qWaitFor([&] { return plot_.HoveredPoint() == 1; }, 5000));
    EXPECT_EQ(plot_.toolTip(), Clock(2000) + QStringLiteral("\nClients: 3\nFiles: 4"));
    QTest::mouseMove(window, QPoint(5, 60));
    ASSERT_TRUE(QTest::qWaitFor([&] { return plot_.HoveredPoint() == 0; }, 5000));
    EXPECT_EQ(plot_.toolTip(), Clock(1000) + QStringLiteral("\nClients: 1\nFiles: 2"));
}

}  // namespace
}  // namespace tolvar
