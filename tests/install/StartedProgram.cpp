#include "install/StartedProgram.h"
#include "fixtures/Files.h"
#include "install/ProgramArguments.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>

namespace tolvar::test {
namespace {

// The fields of /proc/<pid>/stat after the name, which is in brackets and may hold blanks.
std::vector<std::string> StatFields(pid_t pid) {
    const std::string text = ReadProcFile(pid, "stat");
    const std::size_t close = text.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos) {
        return fields;
    }
    std::istringstream rest(text.substr(close + 1));
    std::string field;
    while (rest >> field) {
        fields.push_back(field);
    }
    return fields;
}

}  // namespace

StartedProgram::StartedProgram(const std::vector<std::string>& argv, const Options& options) {
    int out[2];
    if (argv.empty() || ::pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = MergedEnvironment(options.environment);
    std::vector<char*> argp = Pointers(arguments);
    std::vector<char*> envp = Pointers(variables);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        if (options.fileLimit != 0) {
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = options.fileLimit;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) {
            ::_exit(126);
        }
        ::execvpe(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (pid < 0) {
        ::close(out[0]);
        return;
    }
    pid_ = pid;
    outputFd_ = out[0];
}

StartedProgram::~StartedProgram() {
    if (pid_ > 0 && !ended_) {
        // Its children first: a server it started leads a session of its own and would stay.
        for (pid_t child : ChildrenOf(pid_)) {
            ::kill(child, SIGKILL);
        }
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (outputFd_ >= 0) {
        ::close(outputFd_);
    }
}

bool StartedProgram::WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
    return WaitFor([&] { return output_.find(text) != std::string::npos; }, limit);
}

void StartedProgram::Signal(int signal) const {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, signal);
    }
}

std::optional<int> StartedProgram::WaitForExit(std::chrono::milliseconds limit) {
    if (!WaitFor([&] { return ended_; }, limit)) {
        return std::nullopt;
    }
    return exitCode_;
}

void StartedProgram::Pump() {
    if (outputFd_ >= 0) {
        pollfd ready{outputFd_, POLLIN, 0};
        if (::poll(&ready, 1, 10) == 1) {
            char buffer[4096];
            const ssize_t got = ::read(outputFd_, buffer, sizeof buffer);
            if (got > 0) {
                output_.append(buffer, static_cast<std::size_t>(got));
            } else {
                ::close(outputFd_);
                outputFd_ = -1;
            }
        }
    } else {
        ::usleep(10 * 1000);
    }
    if (pid_ > 0 && !ended_) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
}

std::vector<pid_t> StartedProgram::ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        return children;
    }
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') {
            continue;
        }
        // After the name: the state, then the parent's number.
        const std::vector<std::string> fields = StatFields(static_cast<pid_t>(pid));
        if (fields.size() > 1 && fields[0] != "Z" && std::atol(fields[1].c_str()) == parent) {
            children.push_back(static_cast<pid_t>(pid));
        }
    }
    ::closedir(proc);
    return children;
}

std::string StartedProgram::NameOf(pid_t pid) {
    const std::string text = ReadProcFile(pid, "comm");
    return text.substr(0, text.find('\n'));
}

int StartedProgram::OpenDescriptors(pid_t pid) {
    DIR* fds = ::opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (fds == nullptr) {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = ::readdir(fds)) {
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    ::closedir(fds);
    return count;
}

}  // namespace tolvar::test
