// A browser's request for a file of the web panel: any path, If-None-Match and Host, against a
// small panel folder made once. Only the panel's own files are ever answered, and the Host never
// adds a line or a directive of its own to the answer's policy.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "api/WebFiles.h"

namespace {

const tolvar::api::WebFiles& Files() {
    static const tolvar::api::WebFiles files = [] {
        char folder[] = "/tmp/tolvar-fuzz-web-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            std::abort();
        const std::string root = folder;
        std::ofstream(root + "/index.html") << "<!doctype html>";
        std::ofstream(root + "/app.js") << "export {}";
        tolvar::api::WebFiles loaded;
        std::string error;
        if (!loaded.Load(root, error))
            std::abort();
        // Read whole into memory: the folder is no longer needed.
        std::remove((root + "/index.html").c_str());
        std::remove((root + "/app.js").c_str());
        ::rmdir(folder);
        return loaded;
    }();
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t first = std::min(input.find('\n'), input.size());
    const std::size_t second = std::min(input.find('\n', first + 1), input.size());
    const std::string path = input.substr(0, first);
    const std::string tag = first < input.size() ? input.substr(first + 1, second - first - 1) : "";
    const std::string host = second < input.size() ? input.substr(second + 1) : "";
    const tolvar::api::ApiResponse response = Files().Answer(path, tag, host);
    const bool known = path == "/" || path == "/index.html" || path == "/app.js";
    if ((response.status == 200 || response.status == 304) != known)
        std::abort();
    for (const auto& [name, value] : response.headers) {
        if (value.find_first_of("\r\n") != std::string::npos)
            std::abort();
        if (name == "Content-Security-Policy" && std::count(value.begin(), value.end(), ';') != 6)
            std::abort();
    }
    return 0;
}
