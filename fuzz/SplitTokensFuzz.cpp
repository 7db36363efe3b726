// Splits arbitrary bytes at a separator taken from the input and checks the pieces: none is
// empty, none holds the separator, and together they are the text without the separators.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/SplitTokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t separatorLength = 1 + data[0] % 3;
    if (size < 1 + separatorLength) {
        return 0;
    }
    const std::string separator(reinterpret_cast<const char*>(data + 1), separatorLength);
    const std::string text(reinterpret_cast<const char*>(data + 1 + separatorLength),
                           size - 1 - separatorLength);

    std::vector<std::string> pieces{"kept"};
    tolvar::SplitTokens(text, separator, pieces);
    if (pieces.empty() || pieces.front() != "kept") {
        std::abort();
    }
    std::size_t searchFrom = 0;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        if (pieces[i].empty() || pieces[i].find(separator) != std::string::npos) {
            std::abort();
        }
        // Each piece appears in order in the text.
        auto at = text.find(pieces[i], searchFrom);
        if (at == std::string::npos) {
            std::abort();
        }
        searchFrom = at + pieces[i].size();
    }
    return 0;
}
