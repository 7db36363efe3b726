#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

#include "fixtures/TempDir.h"

namespace tolvar::test {

// Polls `condition` every few milliseconds; true as soon as it holds, false after `timeout`.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(15));

// Threads and open descriptors of this test process, for "nothing left behind" checks.
int ThreadCount();
int OpenFdCount();
// True when no process `pid` exists any more, not even as a zombie.
bool ProcessGone(pid_t pid);
// Ends a process that is not our child (a grandchild left behind on purpose) and waits until
// it is gone or only a zombie for its new parent to collect.
void KillStray(pid_t pid);

// Runs each test inside a fresh temporary directory, which is also the children's current
// directory: scripts, "tolvar.ini" with the stand-in's [sim] options and its record of received
// lines all live there and vanish with it.
class ConsoleFixture : public ::testing::Test {
  protected:
    ConsoleFixture();

    // Writes an executable "#!/bin/sh" script with `body` and returns its path. Children are
    // started by path alone, so anything that needs a shell lives in such a file.
    std::string Script(const std::string& name, const std::string& body) const;
    // The built stand-in server.
    static std::string SimPath();
    // Writes "tolvar.ini" with a [sim] section: record=RecordPath() and the given lines
    // ("key=value\n" each).
    void SimOptions(const std::string& lines) const;
    std::string RecordPath() const { return dir_.File("received.txt"); }
    // What the stand-in recorded: every line it received, each with its line feed.
    std::string Received() const;
    // Waits until a file exists and holds a whole line; returns that number, or -1.
    pid_t ReadPidFile(const std::string& path) const;

    TempDir dir_;
    CurrentDir inDir_{dir_.Path()};
};

}  // namespace tolvar::test
