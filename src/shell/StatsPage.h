#pragma once

#include <memory>
#include <string>

#include "monitor/FirstShowQuery.h"
#include "monitor/ServerStats.h"
#include "monitor/StatsSamples.h"
#include "shell/PageBase.h"

namespace tolvar {

class TimePlot;

// The server statistics page (dialog 146): eserver's counters from "g", and its uptime, which a
// 10-second timer keeps current while the page is shown; the timer also asks for the counters
// again about once a minute while the page can be seen. Every answer also becomes a sample of
// the run, which the plot shows and, when [Control] statsCsv asks for it, a file keeps.
class StatsPage : public PageBase {
  public:
    explicit StatsPage(const PageContext& context, QWidget* parent = nullptr);

    // Shows the uptime and starts the timer when a server runs; the first show that finds it
    // running asks for the counters as Refresh does (see FirstShowQuery), later shows do not.
    void OnPageShown() override;
    void OnPageHidden() override;

    void OnRefresh();
    // One tick of the statistics timer.
    void OnStatsTimer();
    void OnServerOutput(const ServerAnswer& answer) override;
    void UpdateUptime();

    const ServerStats& Stats() const { return stats_; }
    int Ticks() const { return ticks_; }
    // The samples of this run, for whatever else shows them.
    StatsSamples& Samples() { return samples_; }
    const StatsSamples& Samples() const { return samples_; }
    TimePlot* Plot() const;

  protected:
    bool DoDataExchange(bool save) override;
    void OnInitDialog() override;
    QWidget* CreateCustomControl(const ControlTemplate& control, QWidget* parent) override;

  private:
    void ShowSample(const StatsSample& sample);
    void KeepSample(const StatsSample& sample);

    ServerStats stats_;
    StatsSamples samples_;
    // Ticks since the last automatic request; shows of the page do not reset it.
    int ticks_ = 0;
    FirstShowQuery firstShow_;
};

}  // namespace tolvar
