#pragma once

#include <sys/types.h>

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ConsoleFixture.h"
#include "FakeSessionUi.h"
#include "RecordingOperatorUi.h"
#include "config/SettingsStore.h"
#include "console/ServerExePath.h"
#include "console/ServerSession.h"
#include "control/ExecutableChoice.h"

namespace tolvar::test {

// A session's user interface that answers at once and hands every change of the server's state
// to the event loop, as a window does. Only a call by name crosses Qt's event queue, and the
// count it works on is under a lock of ours, so the thread sanitizer sees how they meet.
class EventLoopSessionUi : public QObject, public FakeSessionUi {
    Q_OBJECT

  public:
    void ServerStateChanged() override;

    // Runs on the event loop for each change.
    std::function<void()> onStateChanged;
    // True once every change reported so far has been handed on.
    bool Settled() const;

  private:
    Q_INVOKABLE void HandOn();

    mutable std::mutex countMutex_;
    int reported_ = 0;
    int handed_ = 0;
};

// The owners in a fresh folder with the stand-in server linked in as "eserver-sim", the
// configured executable, and a session on that user interface.
class ControlFixture : public ConsoleFixture {
  protected:
    static constexpr char kSim[] = "eserver-sim";
    static constexpr char kIniPath[] = "tolvar.ini";

    ControlFixture();

    // Waits until the stand-in has reported what it read and is ready for commands.
    std::string StartReport();
    // The process number of the stand-in's latest start, from its output log; -1 for none.
    pid_t LastSimPid();
    // Waits until a stand-in started after line `afterLine` of the output log is ready, and
    // returns its process number; -1 when none came.
    pid_t ReadySimPid(std::uint64_t afterLine);
    // Runs the events until `condition` holds; false after 15 s.
    static bool WaitFor(const std::function<bool()>& condition);

    RecordingOperatorUi ui_;
    EventLoopSessionUi sessionUi_;
    ServerExePath serverExe_{kSim};
    ExecutableChoice executable_{&serverExe_};
    // The folder's settings, as the program holds them; the tests write the file by hand.
    SettingsStore settings_{kIniPath};
    // Last, so it goes first: the session ends the stand-in before the folder goes.
    std::unique_ptr<ServerSession> session_;
};

}  // namespace tolvar::test
