#include "service/ApiExecutableRoute.h"

#include <nlohmann/json.hpp>

#include "control/ExecutableChoice.h"

namespace tolvar {

bool TakeExecutablesRequest(const api::ApiRequest& request, const api::Reply& reply) {
    if (request.method != "GET" || request.path != "/api/executables")
        return false;
    // tolvard runs in the served folder, where the window looks too; a folder holds a handful.
    nlohmann::json names = nlohmann::json::array();
    for (const std::string& name : ServerExecutables())
        names.push_back(name);
    api::ApiResponse response;
    response.body = nlohmann::json{{"executables", std::move(names)}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    response.headers.emplace_back("Cache-Control", "no-store");
    reply(std::move(response));
    return true;
}

}  // namespace tolvar
