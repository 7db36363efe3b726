// A second program for the folder lock's tests: it takes the lock on the given folder as a
// program that runs eserver there does, says "taken", "held <pid>" or "failed <why>", and stays
// alive until its standard input closes, so the test decides when (and how) it ends.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "system/FolderOwnerLock.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: tolvar_folder_owner_holder FOLDER PROGRAM PANELURL\n", stderr);
        return 64;
    }
    signal(SIGPIPE, SIG_IGN);
    auto lock = tolvar::FolderOwnerLock::Take(argv[1], argv[2], argv[3]);
    std::string answer;
    switch (lock.outcome()) {
        case tolvar::FolderOwnerLock::Outcome::Taken:
            answer = "taken";
            break;
        case tolvar::FolderOwnerLock::Outcome::HeldByOther:
            answer = "held " + std::to_string(lock.holder().pid);
            break;
        case tolvar::FolderOwnerLock::Outcome::Failed:
            answer = "failed " + lock.error();
            break;
    }
    answer += "\n";
    std::fputs(answer.c_str(), stdout);
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return lock.outcome() == tolvar::FolderOwnerLock::Outcome::Taken ? 0 : 2;
}
