#include "ControlFixture.h"

#include <unistd.h>

#include <QMetaObject>
#include <QTest>

namespace tolvar::test {

void EventLoopSessionUi::ServerStateChanged() {
    ++reported_;
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            ++handed_;
            if (onStateChanged) {
                onStateChanged();
            }
        },
        Qt::QueuedConnection);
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

pid_t ControlFixture::LastSimPid() {
    static constexpr char kMarker[] = "starting, pid ";
    pid_t pid = -1;
    for (const OutputLog::Line& line : session_->Log().LinesAfter(0)) {
        const std::size_t at = line.text.find(kMarker);
        if (at != std::string::npos) {
            pid = static_cast<pid_t>(std::stol(line.text.substr(at + sizeof(kMarker) - 1)));
        }
    }
    return pid;
}

bool ControlFixture::WaitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 15000);
}

}  // namespace tolvar::test
