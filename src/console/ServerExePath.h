#pragma once

#include <string>
#include <utility>

namespace tolvar {

// The program-wide path of the server executable. Start-up reads it from the settings, the
// Server page changes it when the operator picks another executable, every start of eserver
// reads it, and the Server page's save writes it back. One object of this kind owns it for the
// whole run of the program; the others hold a reference and ask it. User-interface thread only.
class ServerExePath {
  public:
    ServerExePath() = default;
    explicit ServerExePath(std::string path) : path_(std::move(path)) {}
    ServerExePath(const ServerExePath&) = delete;
    ServerExePath& operator=(const ServerExePath&) = delete;

    const std::string& Get() const { return path_; }
    void Set(std::string path) { path_ = std::move(path); }

  private:
    std::string path_;
};

}  // namespace tolvar
