#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "IniReader.h"

namespace esim {

// Behaviour switches of the stand-in server. The program starts the server without arguments, so
// every switch comes from an environment variable or from the [sim] section of "tolvar.ini"; the
// environment wins.
struct SimOptions {
    std::string record;         // append every received line here
    std::int64_t servers = 12;  // known servers in the simulated network
    std::int64_t clients = 25;  // connected clients
    bool silent = false;        // answers only: no start-up report, no log lines
    std::int64_t logIntervalMs = 0;
    std::int64_t delayMs = 0;  // before the first byte of every answer
    std::int64_t piece = 0;    // answer piece size in bytes, 0 = whole answers
    std::int64_t piecePauseMs = 0;
    std::optional<std::string> stderrText;  // escapes already expanded
    std::int64_t stderrBytes = 0;
    std::int64_t flood = 0;  // bytes of filler lines written at start
    bool ignoreQuit = false;
    bool deaf = false;  // never reads its input
    std::int64_t quitDelayMs = 0;
    int exitCode = 0;
    std::string crash;             // command word whose answer is cut by abort()
    std::int64_t exitAfterMs = 0;  // 0 = never end by itself

    // Values that could not be used, as texts for the log; the defaults stay in force for them.
    std::vector<std::string> warnings;
};

// Looks an environment variable up; tests pass their own table instead of the real environment.
using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

EnvLookup ProcessEnvironment();

SimOptions ReadSimOptions(const IniReader& ini, const EnvLookup& env);

// The text of "--help": every option with its variable and key, and the output forms.
std::string HelpText();

}  // namespace esim
