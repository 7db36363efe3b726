#pragma once

#include <QNetworkProxyFactory>

namespace tolvar {

// Proxies as Qt reads them from the environment (http_proxy, no_proxy, ...), except for this
// machine's own addresses: a list server on loopback is never reached through a proxy, which
// would be somewhere else.
class EnvironmentProxyFactory : public QNetworkProxyFactory {
  public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;
};

}  // namespace tolvar
