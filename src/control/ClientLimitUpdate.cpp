#include "control/ClientLimitUpdate.h"

#include "config/SettingValue.h"

#include <string>

#include "console/Session.h"
#include "control/OperatorUi.h"

namespace tolvar {

ClientLimitUpdate::ClientLimitUpdate(Session* session, OperatorUi& ui)
    : session_(session), ui_(ui) {
    wait_.setSingleShot(true);
    wait_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wait_, &QTimer::timeout, &wait_,
                     [this] { ui_.ProgramMessage(kUpdatedMessage); });
}

bool ClientLimitUpdate::Send(const std::function<int()>& limit, ReceiverHandle receiver) {
    if (session_ == nullptr || !session_->IsRunning()) {
        ui_.ProgramMessage(kNotRunningMessage);
        return false;
    }
    session_->CommandQuery(Assignment(setting::kMaxClients, limit()), std::move(receiver));
    wait_.start(kUpdateWaitMs);
    return true;
}

}  // namespace tolvar
