#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "console/ConsoleRedirector.h"

namespace tolvar::bench {

// Keeps everything a child writes to its standard output.
class AnswerCollector : public ConsoleRedirector {
  public:
    ~AnswerCollector() override { Close(); }
    std::string Text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

  protected:
    void OnChildStdOut(const std::string& piece) override {
        std::lock_guard lock(mutex_);
        text_ += piece;
    }

  private:
    std::mutex mutex_;
    std::string text_;
};

// The stand-in server's whole answer to `command`, as the program would collect it, from a
// network that the [sim] lines `simKeys` ("clients=5000\n") describe. Runs it silent in a
// scratch directory that is removed afterwards; empty when it could not run.
inline std::string SimAnswer(const std::string& simKeys, const std::string& command) {
    char pattern[] = "/tmp/tolvar-bench-sim-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) {
        return {};
    }
    const std::string ini = std::string(dir) + "/tolvar.ini";
    std::ofstream(ini) << "[sim]\nsilent=1\n" << simKeys;
    char previous[4096];
    const bool haveCwd = getcwd(previous, sizeof previous) != nullptr;
    std::string answer;
    if (chdir(dir) == 0) {
        AnswerCollector sim;
        if (sim.Open(TOLVAR_BIN_DIR "/eserver-sim", false)) {
            // "quit" after the command: the output ends once the whole answer is out.
            sim.Write(command + "\nquit\n");
            while (sim.StdOutOpen()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            answer = sim.Text();
        }
    }
    // A benchmark that cannot go back would time the rest in the wrong folder: it stops.
    if (haveCwd && chdir(previous) != 0) {
        std::perror("chdir back");
        std::exit(1);
    }
    std::remove(ini.c_str());
    rmdir(dir);
    return answer;
}

}  // namespace tolvar::bench
