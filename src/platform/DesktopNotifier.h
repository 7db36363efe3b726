#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;
class QThread;

namespace tolvar {

// The desktop's notification service (org.freedesktop.Notifications on the session bus), where
// one runs. Every bus call is asynchronous: the connection is made on a thread of its own, and
// the service's presence and the answers to a message arrive as events, so the window never
// waits on the bus.
class DesktopNotifier : public QObject {
    Q_OBJECT

  public:
    static constexpr char kService[] = "org.freedesktop.Notifications";

    explicit DesktopNotifier(QObject* parent = nullptr);
    ~DesktopNotifier() override;
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Whether the service answered the latest look: it runs, or the bus starts it when asked.
    // False until the bus has answered.
    bool ServiceRuns() const { return runs_; }
    // Sends a message to the service. A refusal (the service has gone meanwhile) comes back as
    // NotDelivered, so that it can be told another way.
    void Notify(const std::string& title, const std::string& text, bool warning);

  Q_SIGNALS:
    void ServiceChanged(bool runs);
    void Delivered(const QString& text);
    void NotDelivered(const QString& title, const QString& text, bool warning);

  private:
    void OnConnected();
    void SetRuns(bool runs);

    std::unique_ptr<QThread> connecting_;
    bool connected_ = false;
    bool runs_ = false;
    QDBusServiceWatcher* watcher_ = nullptr;
};

}  // namespace tolvar
