#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tolvar::test {

// One read from a child's output pipe: when it came and how many bytes it held.
struct ReadChunk {
    std::chrono::steady_clock::time_point at;
    std::size_t bytes = 0;
};

// A child program on three pipes, for tests of programs we run. The child always gets reaped:
// the destructor kills a child that still runs, so no test leaves a process behind.
class SimChild {
  public:
    SimChild() = default;
    ~SimChild();
    SimChild(const SimChild&) = delete;
    SimChild& operator=(const SimChild&) = delete;

    // Starts `program` with `args` in directory `dir`. The environment is the test's own without
    // any TOLVAR_SIM_ variable, plus `env` ("NAME=VALUE" each).
    bool Start(const std::string& program, const std::string& dir,
               const std::vector<std::string>& env, const std::vector<std::string>& args = {});

    bool Write(const std::string& bytes);
    void CloseInput();

    // Reads both outputs until `done` holds for the standard output collected so far, standard
    // output ends, or the time is up. Returns the last value of `done`.
    bool ReadUntil(const std::function<bool(const std::string&)>& done, int timeoutMs);
    bool WaitForOutput(const std::string& needle, int timeoutMs);

    // Reads the outputs while waiting for the child to end; true when it ended (and was reaped).
    bool WaitForExit(int timeoutMs);
    bool Exited() const { return reaped_; }
    int Status() const { return status_; }  // as waitpid reports it

    void Kill();

    const std::string& Out() const { return out_; }
    const std::string& Err() const { return err_; }
    const std::vector<ReadChunk>& OutChunks() const { return outChunks_; }
    const std::vector<ReadChunk>& ErrChunks() const { return errChunks_; }

  private:
    void Pump(int timeoutMs);
    bool Reap(bool wait);
    static void CloseFd(int& fd);

    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    int in_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
    std::vector<ReadChunk> outChunks_;
    std::vector<ReadChunk> errChunks_;
};

}  // namespace tolvar::test
