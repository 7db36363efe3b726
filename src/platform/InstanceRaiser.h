#pragma once

#include <QObject>
#include <string>

class QLocalServer;

namespace tolvar {

// The way from a second start to the first instance's window: the instance that holds the
// single-instance lock listens on a local socket beside the lock file, and a refused start asks it
// through that socket to bring its window to the front. The lock alone decides who runs; the
// socket only carries the request.
class InstanceRaiser : public QObject {
    Q_OBJECT

  public:
    static constexpr char kRequest[] = "raise\n";

    explicit InstanceRaiser(QObject* parent = nullptr);
    ~InstanceRaiser() override;  // stops listening and removes the socket
    InstanceRaiser(const InstanceRaiser&) = delete;
    InstanceRaiser& operator=(const InstanceRaiser&) = delete;

    // Listens at `socketPath`; only the holder of the lock may call it, since a socket left there
    // by a holder that died is removed first. False when the path is empty or cannot be used.
    bool Listen(const std::string& socketPath);
    bool Listening() const;

    // The second start's request; true when it reached a listening first instance. Waits at most
    // `timeoutMs` for each step, so a start never hangs on a first instance that does not answer.
    static bool AskToRaise(const std::string& socketPath, int timeoutMs = 1000);

  Q_SIGNALS:
    void RaiseRequested();

  private:
    void OnNewConnection();

    QLocalServer* server_ = nullptr;
};

}  // namespace tolvar
