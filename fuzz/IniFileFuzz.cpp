// Loads arbitrary bytes as "tolvar.ini", saves the store and loads the saved file again: the
// second save must give the same bytes as the first, so nothing a file holds is changed by
// passing through the store once.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "config/IniFile.h"

namespace {

std::string workDir;

void RemoveWorkDir() {
    std::filesystem::remove_all(workDir);
}

// Shared memory where it exists: the store flushes every save to disk, which tmpfs skips.
const std::string& WorkDir() {
    if (workDir.empty()) {
        std::string pattern = std::filesystem::is_directory("/dev/shm")
                                  ? "/dev/shm/tolvar-fuzz-ini-XXXXXX"
                                  : "/tmp/tolvar-fuzz-ini-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        workDir = pattern;
        std::atexit(RemoveWorkDir);
    }
    return workDir;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = WorkDir() + "/input.ini";
    const std::string first = WorkDir() + "/first.ini";
    const std::string second = WorkDir() + "/second.ini";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    tolvar::IniFile store(input);
    if (!store.Load()) {
        std::abort();
    }
    store.GetInt("server", "port", "4661");
    store.SetPath(first);
    if (!store.Save()) {
        std::abort();
    }

    tolvar::IniFile again(first);
    if (!again.Load()) {
        std::abort();
    }
    again.SetPath(second);
    if (!again.Save() || Read(first) != Read(second)) {
        std::abort();
    }
    return 0;
}
