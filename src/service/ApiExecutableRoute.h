#pragma once

#include "api/ApiMessage.h"

namespace tolvar {

// GET /api/executables: the eserver programs of the served folder the Server page offers to
// choose from ({"executables": [NAME...]}, sorted by name), found as the window finds them. The
// choice itself is the setting "control.serverExe" of /api/settings. False for any other
// request.
bool TakeExecutablesRequest(const api::ApiRequest& request, const api::Reply& reply);

}  // namespace tolvar
