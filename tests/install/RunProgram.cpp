#include "RunProgram.h"
#include "ProgramArguments.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

namespace tolvar::test {
namespace {

std::string ReadMappings(pid_t pid) {
    std::string text;
    const int file = ::open(("/proc/" + std::to_string(pid) + "/maps").c_str(), O_RDONLY);
    if (file < 0) {
        return text;
    }
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(file, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(file);
    return text;
}

// Runs the program; stops reading once `awaited` shows up in its output (when not empty).
ProgramRun Run(const std::vector<std::string>& argv, const std::string& awaited,
               const std::vector<std::string>& environment, const std::string& directory,
               std::chrono::seconds limit) {
    ProgramRun run;
    int out[2];
    if (argv.empty() || ::pipe2(out, O_CLOEXEC) != 0) {
        return run;
    }
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = MergedEnvironment(environment);
    std::vector<char*> argp = Pointers(arguments);
    std::vector<char*> envp = Pointers(variables);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        if (!directory.empty() && ::chdir(directory.c_str()) != 0) {
            ::_exit(126);
        }
        ::execvpe(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (pid < 0) {
        ::close(out[0]);
        return run;
    }
    run.started = true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    bool awaitedSeen = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            break;
        }
        pollfd ready{out[0], POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        run.output.append(buffer, static_cast<std::size_t>(got));
        if (!awaited.empty() && run.output.find(awaited) != std::string::npos) {
            awaitedSeen = true;
            break;
        }
    }
    ::close(out[0]);
    if (run.timedOut) {
        ::kill(pid, SIGKILL);
    } else if (awaitedSeen) {
        run.mappings = ReadMappings(pid);
        ::kill(pid, SIGTERM);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment, const std::string& directory,
                      std::chrono::seconds limit) {
    return Run(argv, {}, environment, directory, limit);
}

ProgramRun RunUntilOutput(const std::vector<std::string>& argv, const std::string& awaited,
                          const std::vector<std::string>& environment, const std::string& directory,
                          std::chrono::seconds limit) {
    return Run(argv, awaited, environment, directory, limit);
}

}  // namespace tolvar::test
