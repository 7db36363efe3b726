#pragma once

#include <memory>

#include "console/ServerAnswer.h"

namespace tolvar {

// A window that asked for a console command's answer.
class OutputReceiver {
  public:
    virtual ~OutputReceiver() = default;
    // The collected answer; valid only during the call.
    virtual void OnServerOutput(const ServerAnswer& answer) = 0;
};

// How a query names its receiver. The window owns the shared_ptr; once the window is gone the
// handle is expired and deliveries to it do nothing. An empty handle is the null receiver.
using ReceiverHandle = std::weak_ptr<OutputReceiver>;

// Hands `answer` to the receiver if it still exists. The user interface calls this on the thread
// that owns the receiver's window, which is also the thread that destroys it, so the receiver
// cannot vanish during the call.
inline void DeliverTo(const ReceiverHandle& receiver, const ServerAnswer& answer) {
    if (std::shared_ptr<OutputReceiver> alive = receiver.lock()) {
        alive->OnServerOutput(answer);
    }
}

}  // namespace tolvar
