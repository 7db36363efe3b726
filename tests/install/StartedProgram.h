#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tolvar::test {

// A program started in the background, so a test can talk to it while it runs: its standard
// output and error are collected, it can be sent signals, and its end is awaited with a limit.
// Whatever happens in the test, it is gone with the object, and so are the programs it started.
class StartedProgram {
  public:
    struct Options {
        std::vector<std::string> environment;  // "NAME=value" added, "NAME=" removes NAME
        std::string directory;                 // empty: the current one
        unsigned long fileLimit = 0;           // RLIMIT_NOFILE for the program; 0: inherited
    };

    StartedProgram(const std::vector<std::string>& argv, const Options& options);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool Started() const { return pid_ > 0 || ended_; }
    pid_t Pid() const { return pid_; }
    // Reads the output until it holds `text` or the limit is up; true when it does.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit);
    const std::string& Output() const { return output_; }
    void Signal(int signal) const;
    // Waits until the program has ended, reading its output meanwhile: its exit code, -1 when
    // a signal ended it, nothing when it still runs at the limit.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);
    // Waits until `done` holds, reading the output meanwhile and looking every few
    // milliseconds; true when it held within the limit. It may look at Output() and Ended().
    template <class Condition>
    bool WaitFor(Condition done, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            Pump();
        }
        return true;
    }
    bool Ended() const { return ended_; }
    int ExitCode() const { return exitCode_; }

    // The running processes whose parent is `parent`.
    static std::vector<pid_t> ChildrenOf(pid_t parent);
    // A process's name as the system shows it ("eserver-sim"); empty when it is gone.
    static std::string NameOf(pid_t pid);
    // How many descriptors the process has open; -1 when it cannot be seen.
    static int OpenDescriptors(pid_t pid);

  private:
    // Reads what output there is, waiting a few milliseconds for it, and notes the end.
    void Pump();

    pid_t pid_ = -1;
    int outputFd_ = -1;
    bool ended_ = false;
    int exitCode_ = -1;
    std::string output_;
};

}  // namespace tolvar::test
