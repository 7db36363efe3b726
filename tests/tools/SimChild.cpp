#include "SimChild.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace tolvar::test {

namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

SimChild::~SimChild() {
    Kill();
    CloseFd(in_);
    CloseFd(outFd_);
    CloseFd(errFd_);
}

void SimChild::CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

bool SimChild::Start(const std::string& program, const std::string& dir,
                     const std::vector<std::string>& env, const std::vector<std::string>& args) {
    // A write to a child that has just died must fail, not kill the test program.
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> argvTexts{program};
    argvTexts.insert(argvTexts.end(), args.begin(), args.end());
    std::vector<std::string> envTexts;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "TOLVAR_SIM_", 11) != 0) {
            envTexts.emplace_back(*entry);
        }
    }
    envTexts.insert(envTexts.end(), env.begin(), env.end());
    std::vector<char*> argv = Pointers(argvTexts);
    std::vector<char*> envp = Pointers(envTexts);

    int input[2];
    int output[2];
    int error[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        return false;
    }
    if (pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return false;
    }
    if (pipe2(error, O_CLOEXEC) != 0) {
        for (int fd : {input[0], input[1], output[0], output[1]}) {
            ::close(fd);
        }
        return false;
    }
    pid_ = fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (dup2(input[0], 0) < 0 || dup2(output[1], 1) < 0 || dup2(error[1], 2) < 0 ||
            chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    ::close(error[1]);
    if (pid_ < 0) {
        ::close(input[1]);
        ::close(output[0]);
        ::close(error[0]);
        return false;
    }
    in_ = input[1];
    outFd_ = output[0];
    errFd_ = error[0];
    return true;
}

bool SimChild::Write(const std::string& bytes) {
    std::size_t done = 0;
    while (in_ >= 0 && done < bytes.size()) {
        const ssize_t written = ::write(in_, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return done == bytes.size();
}

void SimChild::CloseInput() {
    CloseFd(in_);
}

void SimChild::Pump(int timeoutMs) {
    pollfd fds[2];
    int* owners[2];
    nfds_t count = 0;
    for (int* fd : {&outFd_, &errFd_}) {
        if (*fd >= 0) {
            fds[count] = pollfd{*fd, POLLIN, 0};
            owners[count++] = fd;
        }
    }
    if (count == 0) {
        ::poll(nullptr, 0, timeoutMs);
        return;
    }
    if (::poll(fds, count, timeoutMs) <= 0) {
        return;
    }
    for (nfds_t i = 0; i < count; ++i) {
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            continue;
        }
        char buffer[65536];
        const ssize_t got = ::read(*owners[i], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            CloseFd(*owners[i]);
            continue;
        }
        const bool isOut = owners[i] == &outFd_;
        (isOut ? out_ : err_).append(buffer, static_cast<std::size_t>(got));
        (isOut ? outChunks_ : errChunks_)
            .push_back(ReadChunk{Clock::now(), static_cast<std::size_t>(got)});
    }
}

bool SimChild::ReadUntil(const std::function<bool(const std::string&)>& done, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done(out_)) {
        if (outFd_ < 0 || Clock::now() >= deadline) {
            return done(out_);
        }
        Pump(MsLeft(deadline));
    }
    return true;
}

bool SimChild::WaitForOutput(const std::string& needle, int timeoutMs) {
    return ReadUntil(
        [&needle](const std::string& out) { return out.find(needle) != std::string::npos; },
        timeoutMs);
}

bool SimChild::Reap(bool wait) {
    if (pid_ <= 0 || reaped_) {
        return reaped_;
    }
    int status = 0;
    pid_t got;
    do {
        got = waitpid(pid_, &status, wait ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == pid_) {
        reaped_ = true;
        status_ = status;
    }
    return reaped_;
}

bool SimChild::WaitForExit(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!Reap(false)) {
        if (Clock::now() >= deadline) {
            return false;
        }
        Pump(std::min(MsLeft(deadline), 5));
    }
    // The child is gone: whatever it wrote is in the pipes, and the pipes end now.
    const auto drainDeadline = Clock::now() + std::chrono::seconds(5);
    while ((outFd_ >= 0 || errFd_ >= 0) && Clock::now() < drainDeadline) {
        Pump(MsLeft(drainDeadline));
    }
    return true;
}

void SimChild::Kill() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        Reap(true);
    }
}

}  // namespace tolvar::test
