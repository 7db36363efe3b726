#pragma once

#include <functional>
#include <string>
#include <vector>

#include "control/OperatorUi.h"

namespace tolvar::test {

// Stands in for the operator: records each message as "program: TEXT" or "page: TEXT", in the
// order they came, and how the waiting went.
class RecordingOperatorUi : public OperatorUi {
  public:
    void ProgramMessage(const std::string& text) override { Add("program: " + text); }
    void PageMessage(const std::string& text) override { Add("page: " + text); }
    void ShowWaiting(bool waiting) override {
        if (waiting) {
            ++waitsBegun;
        }
        waiting_ = waiting;
    }

    bool Waiting() const { return waiting_; }

    std::vector<std::string> messages;
    int waitsBegun = 0;
    // Called with each message as it comes.
    std::function<void(const std::string&)> onMessage;

  private:
    void Add(const std::string& message) {
        messages.push_back(message);
        if (onMessage) {
            onMessage(message);
        }
    }

    bool waiting_ = false;
};

}  // namespace tolvar::test
