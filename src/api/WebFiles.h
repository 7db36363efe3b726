#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "api/ApiMessage.h"

namespace tolvar::api {

// The web panel's files, read once from their folder into memory, so serving one never waits on
// the disk and no later change to the folder (a link put in, a file swapped) reaches a client.
// Only regular files of the folder and its subfolders are taken, never through a link, with
// names of a plain alphabet and a type the panel uses, each within a size bound.
class WebFiles {
  public:
    static constexpr std::size_t kMostFileBytes = 4 * 1024 * 1024;
    static constexpr std::size_t kMostBytes = 32 * 1024 * 1024;
    static constexpr std::size_t kMostFiles = 512;
    static constexpr int kMostDepth = 4;

    // Reads the files under `folder`; false with the reason when the folder cannot be read or
    // holds no index.html. Files that break a rule are left out, not fatal.
    bool Load(const std::string& folder, std::string& error);
    std::size_t Count() const { return files_.size(); }

    // The answer to GET `path` ("/" is the index), with `ifNoneMatch` the client's header (or
    // empty), and `host` the Host header it asked by (for the WebSocket address the pages may
    // connect to). 404 for every path that is not one of the files as they were read.
    ApiResponse Answer(std::string_view path, std::string_view ifNoneMatch,
                       std::string_view host) const;

  private:
    struct File {
        std::string bytes;
        std::string type;
        std::string tag;
    };
    void Walk(int folderFd, const std::string& prefix, int depth);

    std::map<std::string, File, std::less<>> files_;  // by path, "/index.html"
    std::size_t bytes_ = 0;
};

// What a Content-Security-Policy allows the panel: its own files only, and its API and events
// socket on the host the page came from.
std::string PanelSecurityPolicy(std::string_view host);

}  // namespace tolvar::api
