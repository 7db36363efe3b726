#pragma once

#include <nlohmann/json.hpp>

namespace tolvar {

class ServerService;

// How eserver stands, as GET /api/state and the events' state message both tell it: the phase,
// the window's state text, the runs, the latest start, how the run that is over ended, and how
// the latest run that is over ended while the next one runs.
nlohmann::json ServiceStateJson(const ServerService& service);

}  // namespace tolvar
