// The file of connections, which the user may have edited by hand: whatever it holds, what is
// read from it is what the list would keep, and reads back the same once written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "remote/ConnectionList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvar::ConnectionList list("/nonexistent/connections.json");
    if (!list.Read(std::string(reinterpret_cast<const char*>(data), size))) {
        return 0;
    }
    const std::string text = list.Text();
    tolvar::ConnectionList again("/nonexistent/connections.json");
    if (!again.Read(text) || again.Text() != text) {
        __builtin_trap();
    }
    return 0;
}
