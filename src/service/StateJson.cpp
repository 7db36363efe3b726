#include "service/StateJson.h"

#include <ctime>
#include <optional>

#include "console/ChildEnd.h"
#include "console/ServerState.h"
#include "service/ServerService.h"

namespace tolvar {

using nlohmann::json;

namespace {

json LastEndJson(const std::optional<ServerService::RunEnd>& end) {
    if (!end) {
        return nullptr;
    }
    const ChildEnd& child = end->state.end;
    const bool exited = child.kind == ChildEnd::Kind::kExited;
    return json{{"run", end->state.run},
                {"how", PhaseName(end->state.phase)},
                {"exit", exited ? json(child.value) : json(nullptr)},
                {"signal", exited ? json(nullptr) : json(child.value)},
                {"text", DescribeChildEnd(child)},
                {"at", static_cast<long long>(end->at)}};
}

}  // namespace

json ServiceStateJson(const ServerService& service) {
    const ServerState state = service.SessionState();
    const bool over =
        state.phase == ServerState::Phase::kStopped || state.phase == ServerState::Phase::kEnded;
    json body{{"phase", PhaseName(state.phase)},
              {"running", state.phase == ServerState::Phase::kRunning},
              {"state", DescribeServerState(state)},
              {"runs", state.run}};
    body["since"] = state.since != 0 ? json(static_cast<long long>(state.since)) : json(nullptr);
    body["ended"] = over ? json(DescribeChildEnd(state.end)) : json(nullptr);
    // The run that is over is its own last end, also before the service has taken its news.
    std::optional<ServerService::RunEnd> last = service.LastEnd();
    if (over && (!last || last->state != state)) {
        last = ServerService::RunEnd{state, std::time(nullptr)};
    }
    body["lastEnd"] = LastEndJson(last);
    return body;
}

}  // namespace tolvar
