#pragma once

#include <memory>
#include <string>

#include "shell/PageBase.h"
#include "views/ServerStats.h"

namespace tolvar {

// The server statistics page (dialog 146): eserver's counters from "g", and its uptime, which a
// 10-second timer keeps current while the page is shown; the timer also asks for the counters
// again about once a minute while the page can be seen.
class StatsPage : public PageBase {
  public:
    explicit StatsPage(const PageContext& context, QWidget* parent = nullptr);

    // Shows the uptime and starts the timer when a server runs; showing asks eserver nothing.
    void OnPageShown() override;
    void OnPageHidden() override;

    void OnRefresh();
    // One tick of the statistics timer.
    void OnStatsTimer();
    void OnServerOutput(const std::string& answer) override;
    void UpdateUptime();

    const ServerStats& Stats() const { return stats_; }
    int Ticks() const { return ticks_; }

  protected:
    bool DoDataExchange(bool save) override;

  private:
    ServerStats stats_;
    // Ticks since the last automatic request; shows of the page do not reset it.
    int ticks_ = 0;
};

}  // namespace tolvar
