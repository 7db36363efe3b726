// An If-Match header as a client sends it: any bytes, against a settings file's tag. The tag
// itself, alone or at the end of a list, always holds; its weak form never does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "api/EntityTag.h"
#include "api/SecretText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!tolvar::api::SecretsReady())
        std::abort();
    const std::string header(reinterpret_cast<const char*>(data), size);
    const std::string tag = tolvar::api::EntityTagOf(header);
    (void)tolvar::api::IfMatchHolds(header, tag);
    if (!tolvar::api::IfMatchHolds(tag, tag) || !tolvar::api::IfMatchHolds(header + "," + tag, tag))
        std::abort();
    if (tolvar::api::IfMatchHolds("W/" + tag, tag))
        std::abort();
    return 0;
}
