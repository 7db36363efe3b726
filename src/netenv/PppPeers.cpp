#include "netenv/PppPeers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tolvar {

std::vector<std::string> PeerEntries(std::vector<std::string> fileNames) {
    std::erase_if(fileNames, [](const std::string& name) {
        return name.empty() || name.front() == '.' || name.back() == '~';
    });
    std::sort(fileNames.begin(), fileNames.end());
    return fileNames;
}

bool ReadPeerEntries(const std::string& directory, std::vector<std::string>& entries) {
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    if (error) {
        return false;
    }
    std::vector<std::string> names;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) {
            return false;
        }
        std::error_code typeError;
        if (it->is_regular_file(typeError)) {
            names.push_back(it->path().filename().string());
        }
    }
    entries = PeerEntries(std::move(names));
    return true;
}

}  // namespace tolvar
