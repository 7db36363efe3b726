#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tolvar::test {

// How a program run by RunProgram ended.
struct ProgramRun {
    bool started = false;
    bool timedOut = false;  // it was killed when its time was up
    int exitCode = -1;      // -1 when it ended by a signal
    std::string output;     // standard output and standard error, in the order written
    std::string mappings;   // RunUntilOutput: the program's /proc/<pid>/maps when it was ended
};

// Runs argv[0] (looked up on PATH when it has no "/") with the given arguments in `directory`
// (empty: the current one), with `environment` as "NAME=value" entries added to this process's
// own (an entry "NAME=" alone removes NAME), and waits for its end, at most `limit`.
ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment = {},
                      const std::string& directory = {},
                      std::chrono::seconds limit = std::chrono::seconds(120));

// Starts a program like RunProgram, waits until its output holds `awaited`, then ends it with
// SIGTERM and reaps it. `output` is what it wrote until then.
ProgramRun RunUntilOutput(const std::vector<std::string>& argv, const std::string& awaited,
                          const std::vector<std::string>& environment = {},
                          const std::string& directory = {},
                          std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace tolvar::test
