#pragma once

#include <QTimer>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "config/BasicSettings.h"
#include "config/ServerSettings.h"
#include "console/RestartPolicy.h"
#include "netenv/AddressWatch.h"
#include "netenv/DetectionBackEnds.h"
#include "shell/PageBase.h"

namespace tolvar {

class DialupRunner;
class WaitCursor;

// The Server page (dialog 134): the basic settings, the executable, start and stop.
class ServerPage : public PageBase {
  public:
    static constexpr char kNoServerMessage[] = "no eserver found in current directory";
    static constexpr char kServerGoneMessage[] =
        "eserver must be in the same directory!\nTolvar Controll will exit now";
    static constexpr char kNotRunningMessage[] = "eServer is not running";
    static constexpr char kUpdatedMessage[] = "updated maxClients";
    static constexpr char kEndedBarText[] = "eserver ended by itself (";
    static constexpr char kRestartGivenUpMessage[] =
        "eserver ended by itself five times within ten minutes; it is not started again "
        "automatically.";
    static constexpr char kNoPublicIpMessage[] = "No public IP detected!";
    // How long Update waits for eserver to take the new limit before it says so.
    static constexpr int kUpdateWaitMs = 500;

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
    void StartServer();
    // Stops eserver when it runs and switches the buttons back.
    void StopServer();

    const ServerSettings& Settings() const { return settings_; }
    // True while Update waits before its confirmation.
    bool UpdatePending() const { return updateWait_.isActive(); }
    // The limits of the automatic restart after an unexpected end (tests shorten them).
    void SetRestartLimits(const RestartPolicy::Limits& limits) {
        restarts_ = RestartPolicy(limits);
    }
    bool RestartPending() const { return restartWait_.isActive(); }
    // True while Detect or a look of the address watch runs.
    bool NetworkBusy() const { return networkBusy_; }
    // Puts other sources under the detection, for tests that replay recorded answers.
    void UseDetectionBackEnds(std::unique_ptr<DetectionBackEnds> backEnds);
    DialupRunner& Dialer() { return *dialer_; }

  protected:
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;

  private:
    void ShowEndedBar(const std::string& text);
    bool AutoRestartWanted();
    void FillAddressList();
    void FillExecutableList();
    void OnStart();
    void OnExit();
    void OnExecutableSelected();
    void OnUpdate();
    void ConfirmUpdate();
    void OnStayConnected();
    void OnDetect();
    void OnDialUp();
    void OnAddressWatch();
    void StopAddressWatch();
    void Detect(std::function<void(const std::string&)> done);
    void Dial(const std::string& entry, std::function<void()> dialled);
    void TakeAddress(const std::string& address);
    void SetServerStarted(bool started);
    void LeaveProgram();
    std::string ServerExe() const;

    ServerSettings settings_;
    BasicSettingsSaveState saveState_;
    // A single shot, so the window stays painted and usable while Update waits.
    QTimer updateWait_;
    QTimer restartWait_;
    RestartPolicy restarts_;
    // Detection and dialling answer on the event loop. The watch is declared before its
    // sources, so it outlives them and none of them answers into a watch that is gone.
    std::unique_ptr<AddressWatch> watch_;
    std::unique_ptr<DetectionBackEnds> detection_;
    std::unique_ptr<DialupRunner> dialer_;
    std::unique_ptr<WaitCursor> waitCursor_;
    bool networkBusy_ = false;
    // The run whose own end the bar told, so each end is told once.
    unsigned endToldFor_ = 0;
};

}  // namespace tolvar
