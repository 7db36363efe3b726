// A second program for the single-instance tests: it runs the check on the lock in the given
// directory, as the program's start does, and then stays alive until its standard input closes,
// so the test decides when (and how) it ends. Holding the lock, it listens for a later start's
// request and says "held" once it listens, then "raise" for every request; refused, it asks the
// holder to show its window and says "refused".
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <string>

#include "system/InstanceChecker.h"
#include "system/InstanceRaiser.h"

namespace {

void Say(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: tolvar_instance_holder DIRECTORY APPNAME\n", stderr);
        return 64;
    }
    // A test that no longer reads what we say must not kill us by it.
    signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    tolvar::InstanceChecker checker(argv[2], argv[1]);
    const bool refused = checker.PreviousInstanceRunning();
    tolvar::InstanceRaiser raiser;
    if (refused) {
        tolvar::InstanceRaiser::AskToRaise(checker.SocketPath());
        Say("refused\n");
    } else {
        raiser.Listen(checker.SocketPath());
        QObject::connect(&raiser, &tolvar::InstanceRaiser::RaiseRequested,
                         [](const std::string& token) {
                             Say((token.empty() ? "raise\n" : "raise " + token + "\n").c_str());
                         });
        Say("held\n");
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    app.exec();
    return refused ? 2 : 0;
}
