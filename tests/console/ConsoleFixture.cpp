#include "ConsoleFixture.h"

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fixtures/Files.h"

namespace tolvar::test {
namespace {

int CountEntries(const char* directory) {
    std::error_code error;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator(directory, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++count;
    }
    return count;
}

// The state letter of /proc/PID/stat, or 0 when there is no such process.
char ProcessState(pid_t pid) {
    const std::string stat = test::ReadProcFile(pid, "stat");
    std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int ThreadCount() {
    return CountEntries("/proc/self/task");
}

int OpenFdCount() {
    // The directory iterator holds one descriptor of its own while counting.
    return CountEntries("/proc/self/fd");
}

bool ProcessGone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

void KillStray(pid_t pid) {
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGKILL);
    WaitUntil([pid] {
        char state = ProcessState(pid);
        return state == 0 || state == 'Z';
    });
}

ConsoleFixture::ConsoleFixture() {
    // Sanitizer runtimes start a helper thread of their own along with the program's first
    // thread; have it running before any test takes a thread count as its baseline.
    std::thread([] {}).join();
}

std::string ConsoleFixture::Script(const std::string& name, const std::string& body) const {
    std::string path = dir_.File(name);
    WriteFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
}

std::string ConsoleFixture::SimPath() {
    return BinDir() + "/eserver-sim";
}

void ConsoleFixture::SimOptions(const std::string& lines) const {
    WriteFile(dir_.File("tolvar.ini"), "[sim]\nrecord=" + RecordPath() + "\n" + lines);
}

std::string ConsoleFixture::Received() const {
    return ReadFile(RecordPath());
}

pid_t ConsoleFixture::ReadPidFile(const std::string& path) const {
    std::string text;
    if (!WaitUntil([&] {
            text = ReadFile(path);
            return text.find('\n') != std::string::npos;
        })) {
        return -1;
    }
    return static_cast<pid_t>(std::stol(text));
}

}  // namespace tolvar::test
