#include "api/ApiMessage.h"

#include <nlohmann/json.hpp>

namespace tolvar::api {

const std::string* ApiRequest::Header(std::string_view lowerName) const {
    for (const auto& [name, value] : headers) {
        if (name == lowerName)
            return &value;
    }
    return nullptr;
}

ApiResponse ErrorResponse(int status, std::string_view code, std::string_view message) {
    ApiResponse response;
    response.status = status;
    // Texts may hold bytes a client sent; the replacement keeps the body valid JSON.
    response.body = nlohmann::json{{"error", code}, {"message", message}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    return response;
}

}  // namespace tolvar::api
