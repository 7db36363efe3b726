#pragma once

#include <memory>
#include <string>

#include "config/BasicSettings.h"
#include "config/ServerSettings.h"
#include "control/ClientLimitUpdate.h"
#include "control/ExecutableChoice.h"
#include "control/FolderOwnerGuard.h"
#include "control/ServerControl.h"
#include "platform/TargetOpener.h"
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
    // The folder's lock for a start; false (and the box said why) when another program serves
    // the folder or the lock cannot be taken.
    bool TakeFolder();
    // The lock is given up once eserver no longer runs.
    void FollowServer();
    void TellRefusal(const FolderOwnerGuard::Refusal& refusal);

    ServerSettings settings_;
    BasicSettingsSaveState saveState_;
    // Declared before the owners, which tell the operator through it until they are gone.
    PageOperatorUi ui_{this};
    ExecutableChoice executable_;
    // Before the owners, whose starts take it.
    FolderOwnerGuard folderOwner_;
    TargetOpener panelOpener_;
    int refusalShown_ = 0;  // a refusal box is open: the next one is not stacked on it
    bool refusalTold_ = false;
    ServerControl control_;
    ClientLimitUpdate limitUpdate_;
};

}  // namespace tolvar
