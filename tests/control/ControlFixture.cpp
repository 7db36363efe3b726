#include "ControlFixture.h"

#include <unistd.h>

#include <QMetaObject>
#include <QTest>
#include <utility>

namespace tolvar::test {

void EventLoopSessionUi::ServerStateChanged() {
    {
        std::lock_guard lock(countMutex_);
        ++reported_;
    }
    QMetaObject::invokeMethod(this, "HandOn", Qt::QueuedConnection);
}

bool EventLoopSessionUi::Settled() const {
    std::lock_guard lock(countMutex_);
    return handed_ == reported_;
}

void EventLoopSessionUi::HandOn() {
    {
        std::lock_guard lock(countMutex_);
        ++handed_;
    }
    if (onStateChanged) {
        onStateChanged();
    }
}

ControlFixture::ControlFixture() {
    EXPECT_EQ(::symlink(SimPath().c_str(), dir_.File(kSim).c_str()), 0);
    SimOptions("");
    session_ = std::make_unique<ServerSession>(sessionUi_, serverExe_);
}

std::string ControlFixture::StartReport() {
    std::string output;
    EXPECT_TRUE(WaitFor([&] {
        output = session_->CollectedOutput();
        return output.find(" ready\n") != std::string::npos;
    }));
    return output;
}

namespace {

// The process number that the last start line after `afterLine` names, and whether a line
// after that start says the stand-in is ready.
std::pair<pid_t, bool> SimStartAfter(const OutputLog& log, std::uint64_t afterLine) {
    static constexpr char kMarker[] = "starting, pid ";
    pid_t pid = -1;
    bool ready = false;
    for (const OutputLog::Line& line : log.LinesAfter(afterLine)) {
        const std::size_t at = line.text.find(kMarker);
        if (at != std::string::npos) {
            pid = static_cast<pid_t>(std::stol(line.text.substr(at + sizeof(kMarker) - 1)));
            ready = false;
        }
        ready = ready || (pid > 0 && line.text.find(" ready") != std::string::npos);
    }
    return {pid, ready};
}

}  // namespace

pid_t ControlFixture::LastSimPid() {
    return SimStartAfter(session_->Log(), 0).first;
}

pid_t ControlFixture::ReadySimPid(std::uint64_t afterLine) {
    pid_t pid = -1;
    WaitFor([&] {
        const auto [started, ready] = SimStartAfter(session_->Log(), afterLine);
        pid = ready ? started : -1;
        return ready;
    });
    return pid;
}

bool ControlFixture::WaitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 15000);
}

}  // namespace tolvar::test
