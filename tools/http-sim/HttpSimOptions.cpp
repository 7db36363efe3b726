#include "HttpSimOptions.h"

#include <cstdlib>
#include <cstring>

namespace httpsim {

const char kUsage[] =
    "usage: http-sim [--port N] [--servers N] [--detect-body TEXT] [--detect-file FILE] "
    "[--record FILE] "
    "[--stop-on-eof]\n"
    "\n"
    "A stand-in list server on 127.0.0.1 (never another address). The first line of standard\n"
    "output is \"listening on 127.0.0.1:PORT\".\n"
    "\n"
    "  --port N          port to listen on; 0 (the default) lets the system pick one\n"
    "  --servers N       entries of the list when a request names no size (default 40)\n"
    "  --detect-body T   the whole body of /detectip.php (default 127.0.0.1)\n"
    "  --detect-file F   read that body from F at every request instead (changes take effect)\n"
    "  --record FILE     append the head of every request to FILE\n"
    "  --stop-on-eof     end when standard input ends\n"
    "\n"
    "Paths:\n"
    "  /pl/velidex/velidex.pl, /list   the generated server list\n"
    "  /detectip.php                   the detection page\n"
    "  /redirect?hops=N&...            302 to /redirect?hops=N-1&..., the last to the list\n"
    "  /loop                           302 to itself, for ever\n"
    "  anything else                   404\n"
    "\n"
    "Query keys of every answer (misbehaviour on request):\n"
    "  servers=N         list of N entries\n"
    "  bytes=N           list of at least N bytes (wins over servers)\n"
    "  status=N          answer with status N and a short page instead\n"
    "  delay_ms=N        wait N ms before answering\n"
    "  chunk=N           send the body in pieces of N bytes (default 16384)\n"
    "  chunk_delay_ms=N  wait N ms before every piece\n"
    "  drop_after=N      close the connection after N bytes of the body\n"
    "  extra_length=N    announce N bytes more than the body holds, then close\n"
    "  no_length=1       announce no length; the end of the connection ends the body\n"
    "  drip_ms=N         send the body one byte at a time, N ms before each\n"
    "  portal=1          a sign-in page with status 200 in place of the answer (no server line)\n"
    "\n"
    "Lists made while they are sent (of the list paths):\n"
    "  endless=1         a list that never ends, announced with no length\n"
    "  announce=N        announce N bytes (any size) and send the list up to them\n";

namespace {

bool ReadInt(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed > 1000000000L) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, HttpSimOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(name, "--help") == 0) {
            options.help = true;
        } else if (std::strcmp(name, "--stop-on-eof") == 0) {
            options.stopOnEof = true;
        } else if (std::strcmp(name, "--port") == 0 && hasValue) {
            if (!ReadInt(argv[++i], options.port) || options.port > 65535) {
                error = "bad port";
                return false;
            }
        } else if (std::strcmp(name, "--servers") == 0 && hasValue) {
            if (!ReadInt(argv[++i], options.servers)) {
                error = "bad server count";
                return false;
            }
        } else if (std::strcmp(name, "--detect-body") == 0 && hasValue) {
            options.detectBody = argv[++i];
        } else if (std::strcmp(name, "--detect-file") == 0 && hasValue) {
            options.detectFile = argv[++i];
        } else if (std::strcmp(name, "--record") == 0 && hasValue) {
            options.recordPath = argv[++i];
        } else {
            error = std::string("unknown option ") + name;
            return false;
        }
    }
    return true;
}

}  // namespace httpsim
