#pragma once

#include <string>
#include <vector>

namespace tolvar {

// Where pppd keeps the options of each peer it can call.
inline constexpr char kPppPeersDirectory[] = "/etc/ppp/peers";

// The peers among the file names of that directory, sorted: hidden files and editor backups
// (a trailing '~') are no peers.
std::vector<std::string> PeerEntries(std::vector<std::string> fileNames);

// The peers of the regular files in `directory`; false when it cannot be listed.
bool ReadPeerEntries(const std::string& directory, std::vector<std::string>& entries);

}  // namespace tolvar
