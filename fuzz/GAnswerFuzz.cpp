// Parses arbitrary bytes as a "g" answer over fields that all hold a marker. A field the answer
// sets holds a word without blanks, parentheses or line feeds; the uptime is never touched; and
// an answer without any line feed changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "monitor/ParseGAnswer.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const std::string kMarker = "unset field";
    const tolvar::ServerStats before{kMarker, kMarker, kMarker, kMarker,
                                     kMarker, kMarker, kMarker, kMarker};

    const tolvar::ServerStats after = tolvar::ParseGAnswer(answer, before);

    Check(after.uptime == kMarker);
    if (answer.find('\n') == std::string_view::npos) {
        Check(after == before);
    }
    for (const std::string* field :
         {&after.connectedClients, &after.zlibClients, &after.eMuleClients, &after.mlTolvarClients,
          &after.servers, &after.workingServers, &after.filesShared}) {
        Check(*field == kMarker ||
              (!field->empty() && field->find_first_of(" ()\n") == std::string::npos));
    }
    return 0;
}
