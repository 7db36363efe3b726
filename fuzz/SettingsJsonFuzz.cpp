// A settings change as a client sends it: any bytes, parsed as JSON and applied as the pages
// would. A change that is taken must leave settings the document shows and takes back as they
// are.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "api/SettingsDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto body = nlohmann::json::parse(data, data + size, nullptr, false);
    if (body.is_discarded())
        return 0;
    tolvar::api::EditableSettings settings;
    const auto before = settings;
    const auto change = tolvar::api::ApplySettingsJson(body, settings);
    if (!change.refused.empty()) {
        if (!(settings.basic == before.basic) || !(settings.advanced == before.advanced))
            std::abort();
        return 0;
    }
    auto again = settings;
    const auto roundTrip =
        tolvar::api::ApplySettingsJson(tolvar::api::SettingsJson(settings), again);
    if (!roundTrip.refused.empty() || roundTrip.basicChanged || roundTrip.advancedChanged)
        std::abort();
    // Whatever the texts hold, the document can be written as JSON.
    (void)tolvar::api::SettingsJson(settings).dump(-1, ' ', false,
                                                   nlohmann::json::error_handler_t::replace);
    return 0;
}
