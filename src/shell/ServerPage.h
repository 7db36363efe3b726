#pragma once

#include <memory>
#include <string>

#include "config/BasicSettings.h"
#include "config/ServerSettings.h"
#include "control/ClientLimitUpdate.h"
#include "control/ExecutableChoice.h"
#include "control/ServerControl.h"
#include "shell/PageBase.h"
#include "shell/PageOperatorUi.h"

namespace tolvar {

// The Server page (dialog 134): the basic settings and the controls of eserver. The page shows
// and edits; what its buttons do is done by the owners it holds, which need no window.
class ServerPage : public PageBase {
  public:
    static constexpr char kNoServerMessage[] = "no eserver found in current directory";

    explicit ServerPage(const PageContext& context, QWidget* parent = nullptr);
    ~ServerPage() override;

    // Loads the basic settings from "tolvar.ini" into the members and the controls.
    void OnPageShown() override;
    // Writes the controls' values to "tolvar.ini".
    void OnPageHidden() override;
    // A server that ended by itself switches the page to stopped and shows the bar.
    void OnServerStateChanged() override;

    // Clears the log when asked to, starts eserver if its executable is there, and switches the
    // buttons; without the executable the program ends.
    void StartServer() { control_.Runner().Start(); }
    // Stops eserver when it runs and switches the buttons back.
    void StopServer() { control_.Runner().Stop(); }

    const ServerSettings& Settings() const { return settings_; }
    ServerRunner& Runner() { return control_.Runner(); }
    AddressWatcher& Watcher() { return control_.Watcher(); }
    ClientLimitUpdate& LimitUpdate() { return limitUpdate_; }

  protected:
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;

  private:
    ServerControl::Hooks ControlHooks();
    void ShowEndedBar(const std::string& text);
    void FillAddressList();
    void FillExecutableList();
    void OnExecutableSelected();
    void OnSelect();
    void OnStayConnected();
    void OnDialUp();
    void TakeAddress(const std::string& address);
    void SetServerStarted(bool started);
    std::string ServerExe() const;

    ServerSettings settings_;
    BasicSettingsSaveState saveState_;
    // Declared before the owners, which tell the operator through it until they are gone.
    PageOperatorUi ui_{this};
    ExecutableChoice executable_;
    ServerControl control_;
    ClientLimitUpdate limitUpdate_;
};

}  // namespace tolvar
