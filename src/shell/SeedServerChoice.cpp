#include "shell/SeedServerChoice.h"

#include "platform/HttpDownloadDialog.h"
#include "platform/MessageBoxes.h"
#include "seed/ServerListAddress.h"
#include "shell/LoadedVelidex.h"
#include "shell/SeedServerDialog.h"

namespace tolvar {

bool ChooseSeedServer(SettingsStore& settings, std::string& address, int& port) {
    std::string error;
    const VelidexExports* library = LoadVelidex(error);
    if (library == nullptr) {
        ApplicationBox(error);
        return false;
    }
    LoadedVelidex velidex(*library);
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
