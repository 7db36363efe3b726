#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "console/ServerSession.h"
#include "platform/DialogBase.h"
#include "platform/RecordingPresenter.h"
#include "shell/PageContext.h"
#include "shell/QtSessionUi.h"

namespace tolvar {

class ClientsPage;
class KnownServersPage;
class ReportList;
class StatsPage;

namespace test {

// The pages that ask eserver by themselves at their first show while it runs.
template <class Page>
inline constexpr bool kAsksWhenFirstShown = false;
template <>
inline constexpr bool kAsksWhenFirstShown<ClientsPage> = true;
template <>
inline constexpr bool kAsksWhenFirstShown<KnownServersPage> = true;
template <>
inline constexpr bool kAsksWhenFirstShown<StatsPage> = true;

// A monitoring page on its own, with a real session whose stand-in server runs in a temporary
// directory and records what it received. Message boxes are recorded, not shown.
class MonitoringFixture : public ::testing::Test {
  protected:
    // Starts the stand-in with only its answers on its output, plus `options` ([sim] lines).
    void Launch(const std::string& options = "");
    PageContext Context() { return {current_, &serverExe_, {}, {}, {}}; }
    // A page built, initialised and shown as the main window shows it. A monitoring page shown
    // while the server runs has asked once by itself: its answer is waited for, and what the
    // stand-in received for it is left out of Received().
    template <class Page>
    std::unique_ptr<Page> MakePage() {
        auto page = std::make_unique<Page>(Context());
        page->Create();
        page->ShowPage();
        if constexpr (kAsksWhenFirstShown<Page>) {
            SettleFirstAsk(*page);
        }
        return page;
    }
    // What the stand-in has recorded since the last page was made (every line with its line
    // feed).
    std::string Received() const;
    // Waits until Received() is exactly `expected`.
    bool WaitReceived(const std::string& expected);

    SimDir sim_;
    RecordingPresenter boxes_;
    ServerExePath serverExe_{SimDir::SimPath()};
    QtSessionUi ui_;
    ServerSession session_{ui_, serverExe_};
    // The session the pages are given: the local one unless a fixture chooses another.
    Session* current_ = &session_;

  private:
    void SettleFirstAsk(const DialogBase& page);

    std::size_t receivedBefore_ = 0;
};

// The cells of one column, top to bottom, and all rows.
std::vector<std::string> ColumnTexts(const ReportList& list, int column);
std::vector<std::vector<std::string>> RowTexts(const ReportList& list);
// Clicks the heading of a column as the operator does.
void ClickHeading(ReportList& list, int column);

}  // namespace test
}  // namespace tolvar
