#include "system/EnvironmentProxyFactory.h"

#include <QHostAddress>

namespace tolvar {

QList<QNetworkProxy> EnvironmentProxyFactory::queryProxy(const QNetworkProxyQuery& query) {
    const QString host = query.peerHostName();
    const QHostAddress address(host);
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
        (!address.isNull() && address.isLoopback())) {
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    }
    return systemProxyForQuery(query);
}

}  // namespace tolvar
