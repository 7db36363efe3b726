#include "system/InstanceRaiser.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "system/RaiseRequest.h"

namespace tolvar {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxRequest = RaiseRequest::kMostLine;
// How long accepting rests after the system had no descriptor or memory for a connection.
constexpr int kRetryMs = 200;
// How long a second start waits before it asks again when the socket's queue is full.
constexpr int kQueueFullPauseMs = 10;

std::optional<sockaddr_un> AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    path.copy(address.sun_path, path.size());
    return address;
}

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on `fd` until the deadline; false when the time ran out first.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd ready{fd, events, 0};
        const int result = poll(&ready, 1, MillisecondsLeft(deadline));
        if (result > 0) {
            return true;
        }
        if (result == 0 || errno != EINTR) {
            return false;
        }
    }
}

// A connected socket to the listener, or -1. A full queue means the listener is busy with
// others; it is asked again until the deadline.
int Connect(const sockaddr_un& address, Clock::time_point deadline) {
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            return -1;
        }
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            return fd;
        }
        const int error = errno;
        if (error == EINPROGRESS && WaitFor(fd, POLLOUT, deadline)) {
            int result = 0;
            socklen_t size = sizeof result;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) == 0 && result == 0) {
                return fd;
            }
        }
        close(fd);
        if ((error != EAGAIN && error != EINTR) || MillisecondsLeft(deadline) == 0) {
            return -1;
        }
        usleep(static_cast<useconds_t>(std::min(kQueueFullPauseMs, MillisecondsLeft(deadline))) *
               1000);
    }
}

}  // namespace

InstanceRaiser::InstanceRaiser(QObject* parent) : QObject(parent), retry_(new QTimer(this)) {
    retry_->setSingleShot(true);
    retry_->setInterval(kRetryMs);
    connect(retry_, &QTimer::timeout, this, &InstanceRaiser::ResumeAccepting);
}

InstanceRaiser::~InstanceRaiser() {
    for (const Connection& connection : connections_) {
        delete connection.notifier;
        close(connection.fd);
    }
    delete listenNotifier_;
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(path_.c_str());
    }
}

bool InstanceRaiser::Listen(const std::string& socketPath) {
    const std::optional<sockaddr_un> address = AddressOf(socketPath);
    if (!address || listenFd_ >= 0) {
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    // We hold the lock, so a socket already there belongs to an instance that is gone (killed,
    // or crashed): it would otherwise keep this start from listening.
    unlink(socketPath.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        listen(fd, kMostConnections) != 0) {
        close(fd);
        return false;
    }
    // Only the user's own processes may ask, even if the folder were opened to others.
    chmod(socketPath.c_str(), 0600);
    listenFd_ = fd;
    path_ = socketPath;
    listenNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(listenNotifier_, &QSocketNotifier::activated, this, &InstanceRaiser::AcceptPending);
    return true;
}

bool InstanceRaiser::Listening() const {
    return listenFd_ >= 0;
}

void InstanceRaiser::AcceptPending() {
    while (connections_.size() < static_cast<std::size_t>(kMostConnections)) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // No descriptor or memory to spare: the connection stays queued, and accepting
                // rests a moment instead of being woken for it again and again.
                listenNotifier_->setEnabled(false);
                retry_->start();
            }
            return;
        }
        const std::uint64_t id = nextId_++;
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, id] { Read(id); });
        // Tied to the notifier, so the limit goes with the connection.
        QTimer::singleShot(kServeLimitMs, notifier, [this, id] { Drop(id); });
        connections_.push_back({id, fd, notifier, {}});
    }
    // Every place is taken: the rest wait in the queue until one is free.
    listenNotifier_->setEnabled(false);
}

void InstanceRaiser::ResumeAccepting() {
    if (listenNotifier_ != nullptr && !retry_->isActive() &&
        connections_.size() < static_cast<std::size_t>(kMostConnections)) {
        listenNotifier_->setEnabled(true);
    }
}

InstanceRaiser::Connection* InstanceRaiser::Find(std::uint64_t id) {
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [id](const Connection& c) { return c.id == id; });
    return found == connections_.end() ? nullptr : &*found;
}

void InstanceRaiser::Read(std::uint64_t id) {
    Connection* connection = Find(id);
    if (connection == nullptr) {
        return;
    }
    char buffer[kMaxRequest];
    for (;;) {
        const ssize_t got = recv(connection->fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;  // the rest of the line is still on its way
        }
        if (got <= 0) {
            Drop(id);  // gone, or failed, before the request was whole
            return;
        }
        connection->received.append(buffer, static_cast<std::size_t>(got));
        if (connection->received.find('\n') != std::string::npos ||
            connection->received.size() >= kMaxRequest) {
            break;
        }
    }
    // One request a connection; whatever else comes is dropped with it.
    const std::string line = connection->received.substr(0, connection->received.find('\n'));
    const int fd = connection->fd;
    const bool whole = connection->received.find('\n') != std::string::npos;
    if (const std::optional<RaiseRequest> request = RaiseRequest::Parse(line); whole && request) {
        Q_EMIT RaiseRequested(request->token);
        send(fd, kAnswer, std::strlen(kAnswer), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    Drop(id);
}

void InstanceRaiser::Drop(std::uint64_t id) {
    Connection* connection = Find(id);
    if (connection == nullptr) {
        return;
    }
    connection->notifier->setEnabled(false);
    connection->notifier->deleteLater();
    close(connection->fd);
    connections_.erase(connections_.begin() + (connection - connections_.data()));
    ResumeAccepting();
}

bool InstanceRaiser::AskToRaise(const std::string& socketPath, int timeoutMs,
                                const std::string& activationToken) {
    const std::optional<sockaddr_un> address = AddressOf(socketPath);
    if (!address) {
        return false;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = Connect(*address, deadline);
    if (fd < 0) {
        return false;
    }
    const std::string request = RaiseRequest::Line(activationToken);
    bool answered = false;
    if (WaitFor(fd, POLLOUT, deadline) && send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                                              static_cast<ssize_t>(request.size())) {
        std::string answer;
        char buffer[16];
        while (answer.find('\n') == std::string::npos && answer.size() < sizeof buffer &&
               WaitFor(fd, POLLIN, deadline)) {
            const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            answer.append(buffer, static_cast<std::size_t>(got));
        }
        answered = answer == kAnswer;
    }
    close(fd);
    return answered;
}

}  // namespace tolvar
