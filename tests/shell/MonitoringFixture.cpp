#include "MonitoringFixture.h"

#include <QHeaderView>
#include <QTest>
#include <algorithm>

#include "fixtures/Files.h"
#include "platform/ReportList.h"

namespace tolvar::test {

void MonitoringFixture::Launch(const std::string& options) {
    sim_.SimOptions("silent=1\n" + options);
    session_.LaunchServer();
    ASSERT_TRUE(session_.IsRunning());
}

void MonitoringFixture::SettleFirstAsk(const DialogBase& page) {
    if (!current_->IsRunning()) {
        return;
    }
    // The three pages share the id of their Refresh button, which only an answer enables again.
    constexpr int kIdRefresh = 1016;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !sim_.Received().empty() && page.IsItemEnabled(kIdRefresh); }, 15000))
        << "the first show's question was not answered";
    receivedBefore_ = sim_.Received().size();
}

std::string MonitoringFixture::Received() const {
    const std::string received = sim_.Received();
    return received.substr(std::min(receivedBefore_, received.size()));
}

bool MonitoringFixture::WaitReceived(const std::string& expected) {
    // A wrong record fails at once once it has grown past what is expected.
    return QTest::qWaitFor([&] { return Received().size() >= expected.size(); }, 15000) &&
           Received() == expected;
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
