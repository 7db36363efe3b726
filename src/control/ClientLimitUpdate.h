#pragma once

#include <QTimer>
#include <functional>

#include "console/ReceiverHandle.h"
#include "control/ServerMessages.h"

namespace tolvar {

class OperatorUi;
class Session;

// Update: the client limit passed to the running eserver as "maxClients=N", confirmed once its
// wait is over. The confirmation does not wait for eserver's answer: it has no fixed form to
// check.
class ClientLimitUpdate {
  public:
    static constexpr char kUpdatedMessage[] = "updated maxClients";
    // How long Update waits for eserver to take the new limit before it says so.
    static constexpr int kUpdateWaitMs = 500;

    // `session` (null for a page that stands alone) and `ui` outlive the update.
    ClientLimitUpdate(Session* session, OperatorUi& ui);

    // Sends the limit that `limit` gives, asked only once eserver is known to run, and answers
    // go to `receiver`; refused with a message when eserver does not run. Returns at once: the
    // events keep running while the confirmation waits.
    bool Send(const std::function<int()>& limit, ReceiverHandle receiver);
    // True while the confirmation waits.
    bool Pending() const { return wait_.isActive(); }

  private:
    Session* session_;
    OperatorUi& ui_;
    QTimer wait_;
};

}  // namespace tolvar
