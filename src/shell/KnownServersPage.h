#pragma once

#include <memory>
#include <string>

#include "monitor/FirstShowQuery.h"
#include "monitor/ServerTotals.h"
#include "shell/PageBase.h"

namespace tolvar {

// The known-servers page (dialog 151): the servers eserver knows, from "vs" or "vs working",
// and the network totals, which stay until a totals line replaces them.
class KnownServersPage : public PageBase {
  public:
    explicit KnownServersPage(const PageContext& context, QWidget* parent = nullptr);

    // Ends the wait for an answer, so the operator can ask again even if none ever came; the
    // first show that finds the server running asks as Refresh does (see FirstShowQuery).
    void OnPageShown() override;
    void OnPageHidden() override {}

    void OnRefresh();
    void OnServerOutput(const ServerAnswer& answer) override;
    void OnColumnClick(int column);

  protected:
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;

  private:
    bool workingOnly_ = false;
    ServerTotals totals_;
    FirstShowQuery firstShow_;
};

}  // namespace tolvar
