#include "Vocabin/GetLangString.h"

#include <cstring>

#include "Vocabin/StringTable.h"

namespace {

// One buffer for every call, like a string resource loaded into a fixed buffer: a text longer
// than 255 bytes is cut so that the terminating NUL still fits.
constexpr std::size_t kBufferSize = 256;
char resultBuffer[kBufferSize];
const char kEmptyText[] = "";

}  // namespace

extern "C" const char* GetLangString(int id) {
    for (int i = 0; i < vocabin::kStringTableSize; ++i) {
        const vocabin::StringEntry& entry = vocabin::kStringTable[i];
        if (entry.id != id) {
            continue;
        }
        std::size_t length = std::strlen(entry.text);
        if (length == 0) {
            return kEmptyText;
        }
        if (length > kBufferSize - 1) {
            length = kBufferSize - 1;
        }
        std::memcpy(resultBuffer, entry.text, length);
        resultBuffer[length] = '\0';
        return resultBuffer;
    }
    return kEmptyText;
}
