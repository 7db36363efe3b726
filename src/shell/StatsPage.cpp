#include "shell/StatsPage.h"

#include <ctime>

#include "console/ServerSession.h"
#include "platform/DataExchange.h"
#include "shell/TextLocalizer.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/StatsPageIds.h"
#include "views/FormatUptime.h"
#include "views/ParseGAnswer.h"
#include "views/StatsTimerTick.h"

namespace tolvar {

using namespace stats_page;

StatsPage::StatsPage(const PageContext& context, QWidget* parent)
    : PageBase(StatsPageTemplate(), context, parent) {
    Events()
        .On(ControlEvent::kClicked, kIdRefresh, [this] { OnRefresh(); })
        .On(ControlEvent::kTimer, kTimerStats, [this] { OnStatsTimer(); });
}

bool StatsPage::DoDataExchange(bool save) {
    DataExchange dx(*this, save);
    dx.Text(kIdConnectedClients, stats_.connectedClients);
    dx.Text(kIdZlibClients, stats_.zlibClients);
    dx.Text(kIdEmuleClients, stats_.eMuleClients);
    dx.Text(kIdTolvarClients, stats_.mlTolvarClients);
    dx.Text(kIdServers, stats_.servers);
    dx.Text(kIdWorkingServers, stats_.workingServers);
    dx.Text(kIdFilesShared, stats_.filesShared);
    dx.Text(kIdUptime, stats_.uptime);
    return dx.Ok();
}

void StatsPage::OnPageShown() {
    if (ServerRunning()) {
        UpdateUptime();
        SetTimer(kTimerStats, kStatsPeriodMs);
    } else {
        stats_.uptime = Localizer().GetText(kStringNotRunning);
    }
    UpdateData(false);
}

void StatsPage::OnPageHidden() {
    KillTimer(kTimerStats);
}

void StatsPage::UpdateUptime() {
    if (ServerRunning()) {
        const std::time_t now = std::time(nullptr);
        stats_.uptime =
            FormatUptime(static_cast<std::int64_t>(now - Context().session->StartTime()));
    } else {
        stats_.uptime = Localizer().GetText(kStringNotRunning);
    }
    UpdateData(false);
}

void StatsPage::OnRefresh() {
    // The counters that the answer gives anew are emptied at once; the others stay until then.
    stats_.connectedClients.clear();
    stats_.filesShared.clear();
    UpdateData(false);
    if (!ServerRunning()) {
        return;
    }
    // Only an answer enables the button again.
    EnableItem(kIdRefresh, false);
    Context().session->CommandQuery("g", Receiver());
}

void StatsPage::OnStatsTimer() {
    UpdateUptime();
    // A main window hidden in the notification area hides the page with it; a minimized one
    // still counts as shown.
    if (StatsTimerTick(ticks_, isVisible())) {
        OnRefresh();
    }
}

void StatsPage::OnServerOutput(const std::string& answer) {
    stats_ = ParseGAnswer(answer, stats_);
    UpdateData(false);
    EnableItem(kIdRefresh, true);
}

}  // namespace tolvar
