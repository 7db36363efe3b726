#include "ShellFixture.h"

#include <signal.h>

#include <QTest>
#include <cerrno>

#include "fixtures/Files.h"

namespace tolvar::test {

ScopedLocalizer::ScopedLocalizer(bool withLibrary) : previous_(InstallLocalizer(&localizer_)) {
    if (withLibrary) {
        localizer_.LoadLanguageLibraryFrom(BinDir());
    }
}

ScopedLocalizer::~ScopedLocalizer() {
    InstallLocalizer(previous_);
}

void RunEventsFor(std::chrono::milliseconds duration) {
    QTest::qWait(static_cast<int>(duration.count()));
}

bool ProcessGone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

SimDir::SimDir() = default;

std::string SimDir::SimPath() {
    return BinDir() + "/eserver-sim";
}

void SimDir::SimOptions(const std::string& lines) const {
    WriteFile(dir_.File("tolvar.ini"), "[sim]\nrecord=" + dir_.File("received.txt") + "\n" + lines);
}

std::string SimDir::Received() const {
    return ReadFile(dir_.File("received.txt"));
}

pid_t SimDir::SimPid(const std::string& output) {
    const std::string marker = "starting, pid ";
    const std::size_t at = output.find(marker);
    if (at == std::string::npos || output.find('\n', at) == std::string::npos) {
        return -1;
    }
    return static_cast<pid_t>(std::stol(output.substr(at + marker.size())));
}

}  // namespace tolvar::test
