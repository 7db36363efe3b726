#include "platform/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include "platform/ApplicationTitle.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

constexpr char kPath[] = "/org/freedesktop/Notifications";
// How long a message stays when the service leaves it to us, in milliseconds; -1 lets the
// service choose, as desktops want.
constexpr int kExpireDefault = -1;
// The urgency hint: 1 normal, 2 critical (kept until the operator closes it).
constexpr unsigned char kNormal = 1;
constexpr unsigned char kCritical = 2;

}  // namespace

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent) {
    // Only a bus the session names: without one the bus library would launch a bus of its own
    // for the display, which outlives the program.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (runtime.isEmpty() || !QFileInfo::exists(QString::fromLocal8Bit(runtime + "/bus")))) {
        return;
    }
    // Connecting to the session bus waits for its greeting: on a thread of its own, and the
    // rest follows on this one once it is made.
    connecting_.reset(QThread::create([] { QDBusConnection::sessionBus(); }));
    connect(connecting_.get(), &QThread::finished, this, &DesktopNotifier::OnConnected);
    connecting_->start();
}

DesktopNotifier::~DesktopNotifier() {
    // A thread object must not go while its thread runs; the connection is made by then, or
    // the bus has refused it.
    if (connecting_) {
        connecting_->wait();
    }
}

void DesktopNotifier::OnConnected() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    connected_ = true;
    watcher_ = new QDBusServiceWatcher(QString::fromLatin1(kService), bus,
                                       QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                SetRuns(!newOwner.isEmpty());
            });
    // Running now, or started by the bus when a message comes: both will show it.
    const auto ask = [&](const QString& method, const QVariantList& arguments) {
        QDBusMessage question = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), method);
        question.setArguments(arguments);
        auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(question), this);
        connect(answer, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* call) {
                    call->deleteLater();
                    const QDBusMessage reply = call->reply();
                    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                        return;
                    }
                    const QVariant value = reply.arguments().constFirst();
                    const bool found =
                        value.typeId() == QMetaType::Bool
                            ? value.toBool()
                            : value.toStringList().contains(QString::fromLatin1(kService));
                    if (found) {
                        SetRuns(true);
                    }
                });
    };
    ask(QStringLiteral("NameHasOwner"), {QString::fromLatin1(kService)});
    ask(QStringLiteral("ListActivatableNames"), {});
}

void DesktopNotifier::SetRuns(bool runs) {
    if (runs == runs_) {
        return;
    }
    runs_ = runs;
    Q_EMIT ServiceChanged(runs);
}

void DesktopNotifier::Notify(const std::string& title, const std::string& text, bool warning) {
    const QString summary = ToQString(title);
    const QString body = ToQString(text);
    if (!connected_) {
        Q_EMIT NotDelivered(summary, body, warning);
        return;
    }
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kService), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"),
                 QVariant::fromValue<unsigned char>(warning ? kCritical : kNormal));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tolvar-control"));
    // Services may read the body as markup; ours is plain text.
    message << QString::fromUtf8(kApplicationTitle) << 0u << QStringLiteral("tolvar-control")
            << summary << body.toHtmlEscaped() << QStringList() << hints << kExpireDefault;
    auto* answer =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this, summary, body, warning](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (call->isError()) {
                    Q_EMIT NotDelivered(summary, body, warning);
                } else {
                    Q_EMIT Delivered(body);
                }
            });
}

}  // namespace tolvar
