#include "shell/StatsPage.h"

#include <ctime>
#include <optional>

#include "config/SettingValue.h"
#include "config/StatsCsvFile.h"
#include "console/Session.h"
#include "monitor/FormatUptime.h"
#include "monitor/ParseGAnswer.h"
#include "monitor/StatsTimerTick.h"
#include "platform/DataExchange.h"
#include "platform/TimePlot.h"
#include "shell/TextLocalizer.h"
#include "shell/resources/AnswerNotes.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/StatsPageIds.h"
#include "system/QtText.h"
#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {

using namespace stats_page;

namespace {

std::optional<double> AsValue(const std::optional<std::int64_t>& count) {
    return count ? std::optional<double>(static_cast<double>(*count)) : std::nullopt;
}

}  // namespace

StatsPage::StatsPage(const PageContext& context, QWidget* parent)
    : PageBase(StatsPageTemplate(), context, parent) {
    Events()
        .On(ControlEvent::kClicked, kIdRefresh, [this] { OnRefresh(); })
        .On(ControlEvent::kTimer, kTimerStats, [this] { OnStatsTimer(); });
    samples_.Observe([this](const StatsSample& sample) { ShowSample(sample); });
    samples_.Observe([this](const StatsSample& sample) { KeepSample(sample); });
}

QWidget* StatsPage::CreateCustomControl(const ControlTemplate& control, QWidget* parent) {
    if (control.id == kIdStatsPlot) {
        return new TimePlot(parent);
    }
    return PageBase::CreateCustomControl(control, parent);
}

void StatsPage::OnInitDialog() {
    PageBase::OnInitDialog();
    if (TimePlot* plot = Plot()) {
        // The plot shows what the samples hold, no more.
        plot->SetMaxPoints(StatsSamples::kDefaultMaxSamples);
        // The labels of the fields the counts come from, as the page shows them.
        const auto name = [](const char* caption) {
            return ToQString(Localizer().Localized(caption));
        };
        plot->SetSeries({
            {name(kConnectedClientsCaption), QColor(0x1f, 0x6f, 0xc5)},
            {name(kServersCaption), QColor(0xd9, 0x6c, 0x00)},
            {name(kFilesSharedCaption), QColor(0x2e, 0x8b, 0x3e)},
        });
        for (const StatsSample& sample : samples_.Samples()) {
            ShowSample(sample);
        }
    }
}

TimePlot* StatsPage::Plot() const {
    return ItemAs<TimePlot>(kIdStatsPlot);
}

void StatsPage::ShowSample(const StatsSample& sample) {
    if (TimePlot* plot = Plot()) {
        plot->AddPoint({sample.time,
                        {AsValue(sample.clients), AsValue(sample.servers), AsValue(sample.files)}});
    }
}

void StatsPage::KeepSample(const StatsSample& sample) {
    // Asked at every sample, so that the operator can switch the file on or off while eserver
    // runs; the store reads the file again when it changed.
    if (ReadFlag(Store().Read(), setting::kStatsCsv)) {
        // A file that cannot be written only loses its lines: the page and the plot go on.
        AppendStatsCsv(kStatsCsvFile, sample);
    }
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
    if (firstShow_.OnShown(ServerRunning())) {
        OnRefresh();
    }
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
    ShowItem(kIdAnswerCut, false);
    Context().session->CommandQuery("g", Receiver());
    firstShow_.OnAsked();
}

void StatsPage::OnStatsTimer() {
    UpdateUptime();
    // A main window hidden in the notification area hides the page with it; a minimized one
    // still counts as shown.
    if (StatsTimerTick(ticks_, isVisible())) {
        OnRefresh();
    }
}

void StatsPage::OnServerOutput(const ServerAnswer& answer) {
    firstShow_.OnFilled();
    stats_ = ParseGAnswer(answer.text, stats_);
    // Output without a single statistics line (a stray message of eserver's) is no reading.
    if (ParseGAnswer(answer.text, ServerStats{}) != ServerStats{}) {
        samples_.Add(static_cast<std::int64_t>(std::time(nullptr)), stats_);
    }
    UpdateData(false);
    // Counters that the answer did not reach stay empty; the note says why they may.
    ShowAnswerNote(kIdAnswerCut, answer,
                   {language_text::kStatsServerEnded, answer_notes::kStatsServerEnded,
                    language_text::kStatsUnfinished, answer_notes::kStatsUnfinished});
    EnableItem(kIdRefresh, true);
}

}  // namespace tolvar
