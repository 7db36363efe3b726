#pragma once

#include <QTimer>
#include <string>

#include "config/BasicSettings.h"
#include "config/ServerSettings.h"
#include "shell/PageBase.h"

namespace tolvar {

// The Server page (dialog 134): the basic settings, the executable, start and stop.
class ServerPage : public PageBase {
  public:
    static constexpr char kIniPath[] = "tolvar.ini";
    static constexpr char kNoServerMessage[] = "no eserver found in current directory";
    static constexpr char kServerGoneMessage[] =
        "eserver must be in the same directory!\nTolvar Controll will exit now";
    static constexpr char kNotRunningMessage[] = "eServer is not running";
    static constexpr char kUpdatedMessage[] = "updated maxClients";
    // How long Update waits for eserver to take the new limit before it says so.
    static constexpr int kUpdateWaitMs = 500;

    explicit ServerPage(const PageContext& context, QWidget* parent = nullptr);
    ~ServerPage() override;

    // Loads the basic settings from "tolvar.ini" into the members and the controls.
    void OnPageShown() override;
    // Writes the controls' values to "tolvar.ini".
    void OnPageHidden() override;

    // Clears the log when asked to, starts eserver if its executable is there, and switches the
    // buttons; without the executable the program ends.
    void StartServer();
    // Stops eserver when it runs and switches the buttons back.
    void StopServer();

    const ServerSettings& Settings() const { return settings_; }
    // True while Update waits before its confirmation.
    bool UpdatePending() const { return updateWait_.isActive(); }

  protected:
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;

  private:
    void FillAddressList();
    void FillExecutableList();
    void OnStart();
    void OnExit();
    void OnExecutableSelected();
    void OnUpdate();
    void ConfirmUpdate();
    void OnStayConnected();
    void SetServerStarted(bool started);
    void LeaveProgram();
    std::string ServerExe() const;

    ServerSettings settings_;
    BasicSettingsSaveState saveState_;
    // A single shot, so the window stays painted and usable while Update waits.
    QTimer updateWait_;
};

}  // namespace tolvar
