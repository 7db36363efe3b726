#include "shell/SeedServerChoice.h"

#include "Velidex/Velidex.h"
#include "platform/HttpDownloadDialog.h"
#include "seed/ServerListAddress.h"
#include "shell/SeedServerDialog.h"

namespace tolvar {

bool ChooseSeedServer(SettingsStore& settings, std::string& address, int& port) {
    CVelidex velidex;
    HttpDownloadDialog download;
    download.SetUrl(ServerListUrl(settings, velidex.GetURL()));
    download.SetMostBytes(ServerListMostBytes(settings));
    download.SetFileToDownloadInto(kServerListFile);
    download.DoModal();
    SeedServerDialog dialog(nullptr, kServerListFile, &settings);
    if (dialog.DoModal() != kIdOk) {
        return false;
    }
    dialog.GetChoice(address, port);
    return true;
}

}  // namespace tolvar
