#include "platform/InstanceRaiser.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <cstring>

#include "platform/QtText.h"

namespace tolvar {
namespace {

// More than a request holds: a peer that sends more is not one of ours.
constexpr qint64 kMaxRequest = 64;

}  // namespace

InstanceRaiser::InstanceRaiser(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    // Only the user's own processes may ask, even if the folder were opened to others.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceRaiser::OnNewConnection);
}

InstanceRaiser::~InstanceRaiser() {
    server_->close();
}

bool InstanceRaiser::Listen(const std::string& socketPath) {
    if (socketPath.empty()) {
        return false;
    }
    const QString path = ToQString(socketPath);
    // We hold the lock, so a socket already there belongs to an instance that is gone (killed,
    // or crashed): it would otherwise keep this start from listening.
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

bool InstanceRaiser::Listening() const {
    return server_->isListening();
}

void InstanceRaiser::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine() && socket->bytesAvailable() < kMaxRequest) {
                return;  // the rest of the line is still on its way
            }
            const QByteArray request = socket->readLine(kMaxRequest);
            // One request a connection; whatever else comes is ignored with it.
            socket->disconnect(this);
            socket->disconnectFromServer();
            if (request == QByteArray(kRequest)) {
                Q_EMIT RaiseRequested();
            }
        });
    }
}

bool InstanceRaiser::AskToRaise(const std::string& socketPath, int timeoutMs) {
    if (socketPath.empty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(ToQString(socketPath), QIODevice::WriteOnly);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(kRequest, static_cast<qint64>(std::strlen(kRequest)));
    const bool sent = socket.waitForBytesWritten(timeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(timeoutMs);
    }
    return sent;
}

}  // namespace tolvar
