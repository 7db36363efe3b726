#include "platform/WindowActivation.h"

#include <QByteArray>
#include <QWidget>

namespace tolvar {
namespace {

constexpr char kTokenVariable[] = "XDG_ACTIVATION_TOKEN";

}  // namespace

std::string StartActivationToken() {
    for (const char* name : {kTokenVariable, "DESKTOP_STARTUP_ID"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty()) {
            return value.toStdString();
        }
    }
    return {};
}

void ActivateWindow(QWidget& window, const std::string& token) {
    if (token.empty()) {
        window.activateWindow();
        return;
    }
    const QByteArray own = qgetenv(kTokenVariable);
    qputenv(kTokenVariable, QByteArray::fromStdString(token));
    window.activateWindow();
    // Back to what it was, whether Qt used the token or not, so eserver inherits none.
    if (own.isEmpty()) {
        qunsetenv(kTokenVariable);
    } else {
        qputenv(kTokenVariable, own);
    }
}

}  // namespace tolvar
