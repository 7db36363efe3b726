#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "console/SessionUi.h"

namespace tolvar::test {

// Stands in for the user interface. It answers at once unless told to hold boxes or deliveries,
// in which case a call waits like a user-interface thread that is busy, and returns only when
// released or when its stop token is stopped, as the real one must.
class FakeSessionUi : public SessionUi {
  public:
    struct DialogRun {
        bool closedAtOnce = false;  // eserver had already ended when it came up
        bool closedByRequest = false;
        bool escaped = false;
    };

    void ShowErrorText(const std::string& text, std::stop_token stop) override;
    void DeliverOutput(const ReceiverHandle& receiver, const ServerAnswer& answer,
                       std::stop_token stop) override;
    void RunStoppingDialog(const std::function<bool()>& serverRunning) override;
    void CloseStoppingDialog() override;
    void ShowApplicationMessage(const std::string& text) override;

    void HoldBoxes(bool hold);
    void HoldDeliveries(bool hold);
    // The stopping dialog comes up only after this, as a slow window system would show it.
    void SetDialogComeUpDelay(std::chrono::milliseconds delay);
    // The operator's Escape in a showing stopping dialog; false when none is showing.
    bool PressEscape();

    std::vector<std::string> ErrorBoxes() const;
    std::vector<std::string> AppMessages() const;
    std::vector<DialogRun> DialogRuns() const;
    bool DialogShowing() const;
    int DeliveryCalls() const;
    // Calls that came with their token already stopped and so showed nothing.
    int RefusedCalls() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    bool holdBoxes_ = false;
    bool holdDeliveries_ = false;
    std::chrono::milliseconds comeUpDelay_{0};
    bool showing_ = false;
    bool closeRequested_ = false;
    bool escapePressed_ = false;
    std::vector<std::string> errorBoxes_;
    std::vector<std::string> appMessages_;
    std::vector<DialogRun> dialogRuns_;
    int deliveryCalls_ = 0;
    int refusedCalls_ = 0;
};

}  // namespace tolvar::test
