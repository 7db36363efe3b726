// A second program for the single-instance tests: it runs the check on the lock in the given
// directory, says "held" or "refused" on its standard output, and then stays alive until its
// standard input closes, so the test decides when (and how) it ends.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/InstanceChecker.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: tolvar_instance_holder DIRECTORY APPNAME\n", stderr);
        return 64;
    }
    tolvar::InstanceChecker checker(argv[2], argv[1]);
    const bool refused = checker.PreviousInstanceRunning();
    std::fputs(refused ? "refused\n" : "held\n", stdout);
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return refused ? 2 : 0;
}
