#pragma once

#include <string>

namespace httpsim {

// The command line of the stand-in.
struct HttpSimOptions {
    int port = 0;  // 0: the system picks one, printed on the first line
    int servers = 40;
    std::string detectBody = "127.0.0.1";
    // When set, the body of /detectip.php is read from this file at every request, so a demo
    // can change the address it reports while the stand-in runs.
    std::string detectFile;
    std::string recordPath;  // every request head is appended here when set
    bool stopOnEof = false;  // end when standard input ends (a test that dies takes us along)
    bool help = false;
};

// False, with the reason in `error`, for an unknown or malformed option.
bool ParseOptions(int argc, char** argv, HttpSimOptions& options, std::string& error);

extern const char kUsage[];

}  // namespace httpsim
