#include "shell/SeedServerChoice.h"

#include "Velidex/Velidex.h"
#include "platform/HttpDownloadDialog.h"
#include "seed/ServerListAddress.h"
#include "shell/SeedServerDialog.h"

namespace tolvar {

bool ChooseSeedServer(const std::string& iniPath, std::string& address, int& port) {
    CVelidex velidex;
    HttpDownloadDialog download;
    download.SetUrl(ServerListUrl(iniPath, velidex.GetURL()));
    download.SetMostBytes(ServerListMostBytes(iniPath));
    download.SetFileToDownloadInto(kServerListFile);
    download.DoModal();
    SeedServerDialog dialog;
    if (dialog.DoModal() != kIdOk) {
        return false;
    }
    dialog.GetChoice(address, port);
    return true;
}

}  // namespace tolvar
