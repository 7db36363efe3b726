#pragma once

#include <memory>
#include <string>

#include "monitor/ClientListOptions.h"
#include "monitor/FirstShowQuery.h"
#include "shell/PageBase.h"

namespace tolvar {

// The connected-clients page (dialog 138): the clients of the running eserver from "vc",
// optionally limited in number and to an address range, and the way to send them a message.
class ClientsPage : public PageBase {
  public:
    explicit ClientsPage(const PageContext& context, QWidget* parent = nullptr);

    // Ends the wait for an answer, so the operator can ask again even if none ever came; the
    // first show that finds the server running asks as Refresh does (see FirstShowQuery).
    void OnPageShown() override;
    void OnPageHidden() override {}

    void OnRefresh();
    void OnSendMessage();
    void OnEditKillFocus();
    void OnServerOutput(const ServerAnswer& answer) override;
    void OnColumnClick(int column);

    const ClientListOptions& Options() const { return options_; }

  protected:
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;

  private:
    ClientListOptions options_;
    FirstShowQuery firstShow_;
};

}  // namespace tolvar
