#include "console/SpawnChild.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

extern char** environ;

namespace tolvar {
namespace {

std::atomic<bool> gKillWithProgram{false};

int SpawnPlain(const std::string& path, int stdinFd, int stdoutFd, int stderrFd, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
    // Descriptors opened elsewhere in the program without close-on-exec stay with us.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    // Ignored signals survive exec; the server must not start with SIGPIPE or SIGCHLD ignored
    // just because the program was.
    sigset_t allSignals;
    sigfillset(&allSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string program = path;
    char* argv[] = {program.data(), nullptr};
    int result = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);

    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

// dup2 onto itself would leave close-on-exec set, and the stream would be gone after exec.
bool MoveTo(int fd, int target) {
    if (fd == target) {
        return fcntl(fd, F_SETFD, 0) == 0;
    }
    return dup2(fd, target) >= 0;
}

// The child's side of SpawnTiedToProgram, between fork and exec: only calls that are safe in
// the child of a program with threads. Never returns.
[[noreturn]] void RunTiedChild(char* const argv[], int stdinFd, int stdoutFd, int stderrFd,
                               pid_t parent, int reportFd) {
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        sigaction(signal, &defaultAction, nullptr);
    }
    setsid();
    // Asked before anything can go wrong, and the parent checked afterwards: one that ended
    // before the request would never send the signal.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
        _exit(127);
    }
    // eserver gets the system's huge pages whatever the program that starts it chose for
    // itself.
    prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
    if (!MoveTo(stdinFd, STDIN_FILENO) || !MoveTo(stdoutFd, STDOUT_FILENO) ||
        !MoveTo(stderrFd, STDERR_FILENO)) {
        const int error = errno;
        const ssize_t ignored = write(reportFd, &error, sizeof error);
        static_cast<void>(ignored);
        _exit(127);
    }
    // The report pipe is close-on-exec and stays open until exec, to tell its failure.
    if (reportFd > STDERR_FILENO + 1) {
        close_range(STDERR_FILENO + 1, static_cast<unsigned>(reportFd) - 1, 0);
    }
    close_range(static_cast<unsigned>(reportFd) + 1, ~0U, 0);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigprocmask(SIG_SETMASK, &noSignals, nullptr);
    execve(argv[0], argv, environ);
    const int error = errno;
    const ssize_t ignored = write(reportFd, &error, sizeof error);
    static_cast<void>(ignored);
    _exit(127);
}

// posix_spawn has no way to ask for the parent-death signal, so this start forks by itself.
int SpawnTiedToProgram(const std::string& path, int stdinFd, int stdoutFd, int stderrFd,
                       pid_t& pid) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return errno;
    }
    std::string program = path;
    char* argv[] = {program.data(), nullptr};
    const pid_t parent = getpid();
    // No handler of ours may run in the child before its handlers are reset.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        RunTiedChild(argv, stdinFd, stdoutFd, stderrFd, parent, report[1]);
    }
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return forkError;
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error) || got < 0) {
        // Collected here: no watcher is started for a child that never ran the program.
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return got < 0 ? EIO : error;
    }
    pid = child;
    return 0;
}

}  // namespace

int SpawnChild(const std::string& path, int stdinFd, int stdoutFd, int stderrFd, pid_t& pid) {
    if (gKillWithProgram.load()) {
        return SpawnTiedToProgram(path, stdinFd, stdoutFd, stderrFd, pid);
    }
    return SpawnPlain(path, stdinFd, stdoutFd, stderrFd, pid);
}

void KillChildrenWithProgram() {
    gKillWithProgram.store(true);
}

}  // namespace tolvar
