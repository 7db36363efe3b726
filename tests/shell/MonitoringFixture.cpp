#include "MonitoringFixture.h"

#include <QHeaderView>
#include <QTest>

#include "fixtures/Files.h"
#include "platform/ReportList.h"

namespace tolvar::test {

void MonitoringFixture::Launch(const std::string& options) {
    sim_.SimOptions("silent=1\n" + options);
    session_.LaunchServer();
    ASSERT_TRUE(session_.IsRunning());
}

bool MonitoringFixture::WaitReceived(const std::string& expected) {
    // A wrong record fails at once once it has grown past what is expected.
    return QTest::qWaitFor(
               [&] {
                   const std::string received = sim_.Received();
                   return received.size() >= expected.size();
               },
               15000) &&
           sim_.Received() == expected;
}

std::vector<std::string> ColumnTexts(const ReportList& list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.RowCount(); ++row) {
        texts.push_back(list.Cell(row, column));
    }
    return texts;
}

std::vector<std::vector<std::string>> RowTexts(const ReportList& list) {
    return list.Model().Rows();
}

void ClickHeading(ReportList& list, int column) {
    QHeaderView* heading = list.header();
    const QPoint at(heading->sectionViewportPosition(column) + heading->sectionSize(column) / 2,
                    heading->height() / 2);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace tolvar::test
