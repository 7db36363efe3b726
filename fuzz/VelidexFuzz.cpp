// Reads arbitrary bytes as a server-list file and checks what comes out: every entry handed out
// has four non-empty fields, none of them holding a character the format cannot carry in a value;
// the text shown stays within its bound; reading without showing gives the same text and entries.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Velidex/Velidex.h"

namespace {

// One file for the whole run, rewritten for every input and removed when the run ends.
class FuzzFile {
  public:
    FuzzFile() {
        char pattern[] = "/tmp/tolvar-fuzz-velidex-XXXXXX";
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

    const std::string& Write(const uint8_t* data, size_t size) {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size)) {
            std::abort();
        }
        std::fclose(file);
        return path_;
    }

  private:
    std::string path_;
};

bool IsCleanField(const std::string& field) {
    return !field.empty() && field.find_first_of("|,')") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFile file;
    static std::string shown;
    static bool quiet = [] {
        CVelidex::SetMessagePresenter([](const std::string& text) { shown = text; });
        return true;
    }();
    (void)quiet;

    const std::string& path = file.Write(data, size);
    CVelidex list;
    if (!list.OpenVelidexFile(path.c_str())) {
        std::abort();
    }
    // 64 KiB of the file and the line that says how much is left out.
    if (shown.size() > 64 * 1024 + 80) {
        std::abort();
    }
    CVelidex quietList;
    std::string readShown;
    if (!quietList.ReadVelidexFile(path.c_str(), readShown) || readShown != shown) {
        std::abort();
    }
    std::string a, b, c, d;
    std::string qa, qb, qc, qd;
    std::size_t handedOut = 0;
    while (list.GetNextEntry(a, b, c, d)) {
        if (!IsCleanField(a) || !IsCleanField(b) || !IsCleanField(c) || !IsCleanField(d)) {
            std::abort();
        }
        if (!quietList.GetNextEntry(qa, qb, qc, qd) || qa != a || qb != b || qc != c || qd != d) {
            std::abort();
        }
        ++handedOut;
    }
    if (quietList.GetNextEntry(qa, qb, qc, qd)) {
        std::abort();
    }
    // Every entry needs at least "add(" and a ")" around three commas' worth of values.
    if (handedOut * 12 > size) {
        std::abort();
    }
    return 0;
}
