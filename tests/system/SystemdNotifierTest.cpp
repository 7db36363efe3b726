// The word to systemd, received on a unix datagram socket of the test's own, named by
// NOTIFY_SOCKET as systemd names its own.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>

#include "fixtures/TempDir.h"
#include "system/SystemdNotifier.h"

namespace tolvar {
namespace {

using namespace std::chrono_literals;

// A datagram socket in a temporary folder, or with `abstractName` in the abstract namespace,
// named in NOTIFY_SOCKET for the object's lifetime, with the watchdog variables as the test sets
// them.
class NotifySocket {
  public:
    explicit NotifySocket(const std::string& abstractName = "") {
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = abstractName.empty() ? dir_.File("notify") : "@" + abstractName;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        socklen_t size = sizeof address;
        if (!abstractName.empty()) {
            address.sun_path[0] = '\0';
            size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
        }
        bound_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0;
        setenv("NOTIFY_SOCKET", path.c_str(), 1);
    }
    ~NotifySocket() {
        unsetenv("NOTIFY_SOCKET");
        unsetenv("WATCHDOG_USEC");
        unsetenv("WATCHDOG_PID");
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;

    bool Bound() const { return bound_; }
    // The next datagram; empty when none arrives within `wait`.
    std::string Next(std::chrono::milliseconds wait = 20s) {
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(wait.count())) != 1) {
            return {};
        }
        char buffer[4096];
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
    }

  private:
    test::TempDir dir_;
    int fd_ = -1;
    bool bound_ = false;
};

TEST(SystemdNotifier, SaysReadyStatusWatchdogAndStoppingOnTheNotifySocket) {
    NotifySocket socket;
    ASSERT_TRUE(socket.Bound());
    setenv("WATCHDOG_USEC", "30000000", 1);
    setenv("WATCHDOG_PID", std::to_string(getpid()).c_str(), 1);
    SystemdNotifier notifier;
    EXPECT_TRUE(notifier.Active());
    EXPECT_EQ(notifier.WatchdogInterval(), 30s);

    notifier.Ready("eserver runs\nin /srv/eserver");
    EXPECT_EQ(socket.Next(), "READY=1\nSTATUS=eserver runs in /srv/eserver");
    notifier.Status("restart 2 of 5");
    EXPECT_EQ(socket.Next(), "STATUS=restart 2 of 5");
    notifier.Watchdog();
    EXPECT_EQ(socket.Next(), "WATCHDOG=1");
    notifier.Status(std::string(2000, 's'));
    EXPECT_EQ(socket.Next(), "STATUS=" + std::string(512, 's'));
    notifier.Stopping();
    EXPECT_EQ(socket.Next(), "STOPPING=1");
}

TEST(SystemdNotifier, AsksForNoWatchdogThatIsMeantForAnotherProcessOrNotSet) {
    NotifySocket socket;
    EXPECT_EQ(SystemdNotifier().WatchdogInterval(), 0us);
    setenv("WATCHDOG_USEC", "30000000", 1);
    setenv("WATCHDOG_PID", std::to_string(getpid() + 1).c_str(), 1);
    EXPECT_EQ(SystemdNotifier().WatchdogInterval(), 0us) << "the variable was inherited";
}

// systemd may name a socket of the abstract namespace, "@" and its name.
TEST(SystemdNotifier, ReachesASocketOfTheAbstractNamespace) {
    NotifySocket socket("tolvar-notify-test-" + std::to_string(getpid()));
    ASSERT_TRUE(socket.Bound());
    SystemdNotifier notifier;
    EXPECT_TRUE(notifier.Active());
    notifier.Ready("ready");
    EXPECT_EQ(socket.Next(), "READY=1\nSTATUS=ready");
}

// Whether libsystemd is mapped into this process now.
bool LibsystemdMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libsystemd.so") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Without a notify socket the notifier loads no libsystemd: it is memory the service would carry
// for nothing on a terminal or under another supervisor. (A test program that links D-Bus has it
// mapped already; then only the loading with a socket is seen.)
TEST(SystemdNotifier, DoesNothingWithoutNotifySocketAndLeavesLibsystemdUnloaded) {
    NotifySocket socket;
    unsetenv("NOTIFY_SOCKET");
    const bool mappedBefore = LibsystemdMapped();
    {
        SystemdNotifier notifier;
        EXPECT_FALSE(notifier.Active());
        EXPECT_EQ(notifier.Problem(), "");
        notifier.Ready("ready");
        notifier.Watchdog();
        EXPECT_EQ(socket.Next(0ms), "");
        EXPECT_EQ(LibsystemdMapped(), mappedBefore);
    }
    setenv("NOTIFY_SOCKET", "/nonexistent/notify", 1);
    SystemdNotifier notifier;
    EXPECT_TRUE(notifier.Active());
    EXPECT_TRUE(LibsystemdMapped());
}

}  // namespace
}  // namespace tolvar
