#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "console/ServerSession.h"
#include "platform/RecordingPresenter.h"
#include "shell/PageContext.h"
#include "shell/QtSessionUi.h"

namespace tolvar {

class ReportList;

namespace test {

// A monitoring page on its own, with a real session whose stand-in server runs in a temporary
// directory and records what it received. Message boxes are recorded, not shown.
class MonitoringFixture : public ::testing::Test {
  protected:
    // Starts the stand-in with only its answers on its output, plus `options` ([sim] lines).
    void Launch(const std::string& options = "");
    PageContext Context() { return {&session_, &serverExe_, {}, {}, {}}; }
    // A page built, initialised and shown as the main window shows it.
    template <class Page>
    std::unique_ptr<Page> MakePage() {
        auto page = std::make_unique<Page>(Context());
        page->Create();
        page->ShowPage();
        return page;
    }
    // Waits until the stand-in has recorded exactly `expected` (every line with its line feed).
    bool WaitReceived(const std::string& expected);

    SimDir sim_;
    RecordingPresenter boxes_;
    ServerExePath serverExe_{SimDir::SimPath()};
    QtSessionUi ui_;
    ServerSession session_{ui_, serverExe_};
};

// The cells of one column, top to bottom, and all rows.
std::vector<std::string> ColumnTexts(const ReportList& list, int column);
std::vector<std::vector<std::string>> RowTexts(const ReportList& list);
// Clicks the heading of a column as the operator does.
void ClickHeading(ReportList& list, int column);

}  // namespace test
}  // namespace tolvar
