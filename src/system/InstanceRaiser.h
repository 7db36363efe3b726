#pragma once

#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace tolvar {

// The way from a second start to the first instance's window: the instance that holds the
// single-instance lock listens on a local socket beside the lock file, and a refused start asks it
// through that socket to bring its window to the front; the first answers once it has. The lock
// alone decides who runs; the socket only carries the request.
//
// Whatever connects, the listener holds only a few connections, each for a short time, so no
// local program can use up the descriptors the window and eserver's start need.
class InstanceRaiser : public QObject {
    Q_OBJECT

  public:
    // The request without a token; RaiseRequest tells the whole form.
    static constexpr char kRequest[] = "raise\n";
    static constexpr char kAnswer[] = "raised\n";
    // Connections held at a time; more wait in the system's queue of the socket, where they cost
    // this process nothing, until one of these is done. A second start sends its request as
    // soon as it is connected, so even a burst of starts is served at once.
    static constexpr int kMostConnections = 8;
    // A connection that has not brought its whole request by then is dropped. A second start
    // writes its line right after connecting, and usually before it is accepted at all; half a
    // second is ample even on a busy machine, and is all a silent peer can hold a place for.
    static constexpr int kServeLimitMs = 500;

    explicit InstanceRaiser(QObject* parent = nullptr);
    ~InstanceRaiser() override;  // stops listening and removes the socket
    InstanceRaiser(const InstanceRaiser&) = delete;
    InstanceRaiser& operator=(const InstanceRaiser&) = delete;

    // Listens at `socketPath`; only the holder of the lock may call it, since a socket left there
    // by a holder that died is removed first. False when the path is empty or cannot be used.
    bool Listen(const std::string& socketPath);
    bool Listening() const;

    // The second start's request, with the activation token it was started with (empty: none);
    // true when a listening first instance answered that it has brought its window forward.
    // Gives up after `timeoutMs` in all, so a start never hangs on a first instance that does
    // not answer.
    static bool AskToRaise(const std::string& socketPath, int timeoutMs = 3000,
                           const std::string& activationToken = {});

  Q_SIGNALS:
    // `activationToken` is the second start's, empty without one.
    void RaiseRequested(const std::string& activationToken);

  private:
    struct Connection {
        std::uint64_t id;
        int fd;
        QSocketNotifier* notifier;  // goes with deleteLater, as it may be in its own signal
        std::string received;
    };

    void AcceptPending();
    void Read(std::uint64_t id);
    void Drop(std::uint64_t id);
    Connection* Find(std::uint64_t id);
    void ResumeAccepting();

    int listenFd_ = -1;
    std::string path_;
    QSocketNotifier* listenNotifier_ = nullptr;
    QTimer* retry_ = nullptr;  // after the system refused to accept, for want of descriptors
    std::vector<Connection> connections_;
    std::uint64_t nextId_ = 1;
};

}  // namespace tolvar
