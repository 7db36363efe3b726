// Arbitrary bytes as a downloaded list, fed to the watch in pieces cut where the first bytes
// say: it must find a server exactly when the list library hands one out from the same bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Velidex/Velidex.h"
#include "seed/ServerLineWatch.h"

namespace {

// One file for the whole run, rewritten for every input and removed when the run ends.
class FuzzFile {
  public:
    FuzzFile() {
        char pattern[] = "/tmp/tolvar-fuzz-serverlines-XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd < 0) {
            std::abort();
        }
        ::close(fd);
        path_ = pattern;
    }
    ~FuzzFile() { ::unlink(path_.c_str()); }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    const std::string& Write(std::string_view bytes) {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr ||
            (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())) {
            std::abort();
        }
        std::fclose(file);
        return path_;
    }

  private:
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFile file;
    static bool quiet = [] {
        CVelidex::SetMessagePresenter([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    // The first byte sets the length of the pieces; the rest is the list.
    const std::size_t piece = data[0] % 16 + 1;
    const std::string_view list(reinterpret_cast<const char*>(data + 1), size - 1);

    tolvar::ServerLineWatch watch;
    for (std::size_t at = 0; at < list.size(); at += piece) {
        watch.Feed(list.substr(at, piece));
    }
    CVelidex reader;
    if (!reader.OpenVelidexFile(file.Write(list).c_str())) {
        std::abort();
    }
    std::string a, b, c, d;
    if (watch.Found() != reader.GetNextEntry(a, b, c, d)) {
        std::abort();
    }
    return 0;
}
