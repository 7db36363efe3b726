#include "SimOptions.h"

#include <cstdlib>

#include "TextValues.h"

namespace esim {

namespace {

enum class Kind { kPath, kCount, kFlag, kStderrText, kCrash, kExitCode };

struct OptionEntry {
    const char* env;
    const char* key;
    Kind kind;
    const char* help;
    std::int64_t SimOptions::*count = nullptr;
    bool SimOptions::*flag = nullptr;
};

// One table drives the reading and the help text, so the two cannot drift apart.
const OptionEntry kOptions[] = {
    {"TOLVAR_SIM_RECORD", "record", Kind::kPath,
     "append every received line (without its LF) and \"\\n\" to PATH, also empty lines"},
    {"TOLVAR_SIM_SERVERS", "servers", Kind::kCount, "known servers (default 12)",
     &SimOptions::servers},
    {"TOLVAR_SIM_CLIENTS", "clients", Kind::kCount, "connected clients (default 25)",
     &SimOptions::clients},
    {"TOLVAR_SIM_SILENT", "silent", Kind::kFlag,
     "1: no start-up report and no log lines, only answers", nullptr, &SimOptions::silent},
    {"TOLVAR_SIM_LOG_INTERVAL_MS", "log_interval_ms", Kind::kCount,
     "a periodic log line every MS (default 0 = none)", &SimOptions::logIntervalMs},
    {"TOLVAR_SIM_DELAY_MS", "delay_ms", Kind::kCount,
     "wait MS before the first byte of every answer", &SimOptions::delayMs},
    {"TOLVAR_SIM_PIECE", "piece", Kind::kCount, "write answers in pieces of BYTES",
     &SimOptions::piece},
    {"TOLVAR_SIM_PIECE_PAUSE_MS", "piece_pause_ms", Kind::kCount, "pause MS between answer pieces",
     &SimOptions::piecePauseMs},
    {"TOLVAR_SIM_STDERR", "stderr", Kind::kStderrText,
     "TEXT written to standard error at start in one write (\\n \\t \\r \\\\ expanded)"},
    {"TOLVAR_SIM_STDERR_BYTES", "stderr_bytes", Kind::kCount,
     "N bytes of 'E' written to standard error at start in one write", &SimOptions::stderrBytes},
    {"TOLVAR_SIM_FLOOD", "flood", Kind::kCount,
     "write BYTES of filler lines to standard output at start, in large writes",
     &SimOptions::flood},
    {"TOLVAR_SIM_IGNORE_QUIT", "ignore_quit", Kind::kFlag,
     "1: \"quit\" is recorded but ignored, and so is the end of input", nullptr,
     &SimOptions::ignoreQuit},
    {"TOLVAR_SIM_DEAF", "deaf", Kind::kFlag,
     "1: never reads standard input, so its pipe fills and \"quit\" never arrives", nullptr,
     &SimOptions::deaf},
    {"TOLVAR_SIM_QUIT_DELAY_MS", "quit_delay_ms", Kind::kCount,
     "wait MS after \"quit\" before ending", &SimOptions::quitDelayMs},
    {"TOLVAR_SIM_EXIT_CODE", "exit_code", Kind::kExitCode,
     "exit code on quit, end of input and exit_after_ms (0 to 255, default 0)"},
    {"TOLVAR_SIM_CRASH", "crash", Kind::kCrash,
     "COMMAND (vs, vc or g): write half of its answer, flush, then abort()"},
    {"TOLVAR_SIM_EXIT_AFTER_MS", "exit_after_ms", Kind::kCount,
     "end by itself after MS with the exit code (default 0 = never)", &SimOptions::exitAfterMs},
};

// Far above any sensible size, low enough that sums and millisecond clocks cannot overflow.
constexpr std::int64_t kMaxCount = 1'000'000'000'000;
// The network is held in memory; ten million entries make answers of about a gigabyte.
constexpr std::int64_t kMaxNetwork = 10'000'000;

bool Apply(SimOptions& options, const OptionEntry& entry, const std::string& value) {
    switch (entry.kind) {
        case Kind::kPath:
            options.record = value;
            return true;
        case Kind::kStderrText:
            options.stderrText = UnescapeC(value);
            return true;
        case Kind::kCrash:
            options.crash = std::string(Trim(value));
            return true;
        case Kind::kFlag: {
            std::optional<bool> flag = ParseFlag(Trim(value));
            if (!flag) {
                return false;
            }
            options.*entry.flag = *flag;
            return true;
        }
        case Kind::kCount:
        case Kind::kExitCode:
            break;
    }
    std::optional<std::int64_t> number = ParseUnsigned(Trim(value));
    if (!number || *number > kMaxCount) {
        return false;
    }
    if (entry.kind == Kind::kExitCode) {
        if (*number > 255) {
            return false;
        }
        options.exitCode = static_cast<int>(*number);
        return true;
    }
    const bool network = entry.count == &SimOptions::servers || entry.count == &SimOptions::clients;
    if (network && *number > kMaxNetwork) {
        return false;
    }
    options.*entry.count = *number;
    return true;
}

}  // namespace

EnvLookup ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    };
}

SimOptions ReadSimOptions(const IniReader& ini, const EnvLookup& env) {
    SimOptions options;
    for (const OptionEntry& entry : kOptions) {
        std::optional<std::string> value = env(entry.env);
        std::string source = entry.env;
        if (!value) {
            value = ini.Find("sim", entry.key);
            source = std::string("[sim] ") + entry.key;
        }
        if (value && !Apply(options, entry, *value)) {
            options.warnings.push_back("ignored " + source + "=" + *value);
        }
    }
    return options;
}

std::string HelpText() {
    std::string text =
        "eserver-sim: stand-in eserver console for tests and the demo.\n"
        "\n"
        "Started without arguments. Reads \"tolvar.ini\" from the current directory, reads\n"
        "console commands line by line from standard input and answers on standard output.\n"
        "\n"
        "Options (environment variable, or key in the [sim] section of tolvar.ini;\n"
        "the environment wins):\n";
    for (const OptionEntry& entry : kOptions) {
        text += "  " + std::string(entry.env) + " / " + entry.key + "\n      " + entry.help + "\n";
    }
    text +=
        "\n"
        "Start-up report, one line per value (missing keys show the default and \" (default)\"):\n"
        "  config: ini=found|missing\n"
        "  config: name=  desc=  port=  maxClients=  thisIP=  seedIP=  seedPort=  public=\n"
        "  config: welcome.N=LINE for welcome[0], welcome[1], ... then config: welcomeLines=COUNT\n"
        "  config: minVersion= maxVersion= minEVersion= hardLimit= softLimit= type= logFile=\n"
        "          zlib_enable= zlib_complevel= only_zlib_clients= dcache_line= L1_cache_size=\n"
        "          LOWIDenable= LOWIDpercent=\n"
        "Log lines start with \"log: \" (start, one per command handled, periodic ticks).\n"
        "\n"
        "Commands: vs, vs working, vc [COUNT] [A.B.C.D/BITS], g, m TEXT, quit,\n"
        "  maxClients=N LOWIDenable=true|false LOWIDpercent=N hardLimit=N softLimit=N\n"
        "  zlib_enable=true|false only_zlib_clients=true|false zlib_complevel=N\n"
        "End of input ends the server as \"quit\" does (unless quit is ignored).\n";
    return text;
}

}  // namespace esim
