#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "console/ReceiverHandle.h"

namespace tolvar {

// Everything the server session needs of the user interface.
//
// ShowErrorText (on the error reader) and DeliverOutput (on a query's worker) are blocking calls
// into the user-interface thread. That thread may at the same moment be inside the session,
// restarting or destroying it, and waiting for the very thread that makes the call. So both take
// a stop token, which the session stops before it waits for its threads: once it is stopped, a
// call that waits for the user-interface thread must return promptly, and a call that has not
// yet shown or delivered anything must not do so any more (a call made with a token already
// stopped returns at once). A call must not keep `text`, `answer` or `receiver` beyond its return;
// work still queued for the user-interface thread must hold its own copies. The session holds no
// lock of its own during these calls.
class SessionUi {
  public:
    virtual ~SessionUi() = default;

    // Shows a piece of eserver's error output in a message box (OK button) and returns when the
    // operator has closed it.
    virtual void ShowErrorText(const std::string& text, std::stop_token stop) = 0;
    // Runs DeliverTo(receiver, answer) on the user-interface thread and returns after it did.
    virtual void DeliverOutput(const ReceiverHandle& receiver, const ServerAnswer& answer,
                               std::stop_token stop) = 0;
    // On the user-interface thread: shows the stopping dialog modally over the main window and
    // returns when it closes, through CloseStoppingDialog or the operator's Escape. Once it has
    // come up it asks `serverRunning` and closes at once when that is false, because the end of
    // eserver may have been reported before the dialog could receive it.
    virtual void RunStoppingDialog(const std::function<bool()>& serverRunning) = 0;
    // From any thread (the watcher): asks the stopping dialog to close if it is showing. Posts
    // the request to the user-interface thread and returns without waiting.
    virtual void CloseStoppingDialog() = 0;
    // On the user-interface thread: the application message box with this text.
    virtual void ShowApplicationMessage(const std::string& text) = 0;
    // From any thread: the session's ServerState has changed. Returns without waiting for the
    // user-interface thread; whoever shows the state asks the session for it there.
    virtual void ServerStateChanged() {}
};

}  // namespace tolvar
