#include "config/AdvancedUpdates.h"

namespace tolvar {
namespace {

std::string Assignment(const char* key, int value) {
    return std::string(key) + "=" + std::to_string(value);
}

std::string Assignment(const char* key, bool on) {
    return std::string(key) + (on ? "=true" : "=false");
}

}  // namespace

AdvancedUpdate LowIdUpdate(const AdvancedSettings& settings) {
    return {{Assignment("LOWIDenable", settings.lowIdEnable) + "\n",
             Assignment("LOWIDpercent", settings.lowIdPercent)},
            "updated LowID parameters"};
}

AdvancedUpdate LimitsUpdate(const AdvancedSettings& settings) {
    return {
        {Assignment("hardLimit", settings.hardLimit), Assignment("softLimit", settings.softLimit)},
        "updated Limit parameters"};
}

AdvancedUpdate ZlibUpdate(const AdvancedSettings& settings) {
    return {{Assignment("zlib_enable", settings.zlibEnable),
             Assignment("only_zlib_clients", settings.zlibClientsOnly),
             Assignment("zlib_complevel", settings.zlibLevel)},
            "updated zlib parameters"};
}

}  // namespace tolvar
