#pragma once

#include <string>
#include <vector>

#include "SimChild.h"
#include "fixtures/TempDir.h"

namespace tolvar::test {

// The stand-in server running in a fresh directory of its own.
class SimSession {
  public:
    SimSession() = default;

    // Writes "tolvar.ini" into the directory before the start.
    void WriteIni(const std::string& text);

    // Starts the server with these environment entries ("NAME=VALUE").
    bool Start(const std::vector<std::string>& env);

    // Sends `command` and a line feed, and returns what the server wrote from the end of the
    // previous query up to its answer's end. The end is found by a second, unknown command
    // whose refusal follows the answer, as the server answers strictly in order.
    std::string Query(const std::string& command, int timeoutMs = 10000);

    // Sends "quit" and waits for the end; true when the server ended.
    bool Quit(int timeoutMs = 10000);

    TempDir dir;
    SimChild child;

  private:
    std::size_t consumed_ = 0;
    int queries_ = 0;
};

// Path of the server program in the build.
std::string SimProgram();

// waitpid status helpers for readable assertions.
int ExitCodeOf(int status);  // -1 when the child did not exit normally
int SignalOf(int status);    // 0 when the child was not killed by a signal

}  // namespace tolvar::test
