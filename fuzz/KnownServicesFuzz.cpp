// The file of pinned certificates, which the user may have edited by hand: whatever it holds
// is read without loss, so writing it back gives the same text (with a last line ended).
#include <cstddef>
#include <cstdint>
#include <string>

#include "remote/KnownServices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tolvar::KnownServices known("/nonexistent/known-services");
    known.Read(text);
    const std::string ended = text.empty() || text.back() == '\n' ? text : text + "\n";
    if (known.Text() != ended) {
        __builtin_trap();
    }
    known.Judge("127.0.0.1:4680", text);
    return 0;
}
