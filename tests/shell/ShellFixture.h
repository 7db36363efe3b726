#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

#include "fixtures/TempDir.h"
#include "shell/TextLocalizer.h"

namespace tolvar::test {

// Makes a fresh localizer the program-wide one for its lifetime, with the built language
// library loaded or without any, and puts the previous one back.
class ScopedLocalizer {
  public:
    explicit ScopedLocalizer(bool withLibrary);
    ~ScopedLocalizer();
    ScopedLocalizer(const ScopedLocalizer&) = delete;
    ScopedLocalizer& operator=(const ScopedLocalizer&) = delete;

    TextLocalizer& Get() { return localizer_; }

  private:
    TextLocalizer localizer_;
    TextLocalizer* previous_;
};

// Runs the Qt events for `duration`.
void RunEventsFor(std::chrono::milliseconds duration);
// True when no process `pid` exists any more, not even as a zombie.
bool ProcessGone(pid_t pid);

// A fresh temporary directory as the current one, where the stand-in server reads its [sim]
// options from "tolvar.ini" and records what it received.
class SimDir {
  public:
    SimDir();

    // The built stand-in server.
    static std::string SimPath();
    // Writes "tolvar.ini" with a [sim] section: the record file and the given lines.
    void SimOptions(const std::string& lines) const;
    // Every line the stand-in received, each with its line feed.
    std::string Received() const;
    // The stand-in's process number, from the first line of its standard output ("starting,
    // pid N"), in `output`; -1 when it is not there.
    static pid_t SimPid(const std::string& output);
    const TempDir& Dir() const { return dir_; }

  private:
    TempDir dir_;
    CurrentDir inDir_{dir_.Path()};
};

}  // namespace tolvar::test
