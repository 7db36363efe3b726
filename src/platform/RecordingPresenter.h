#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MessageBoxes.h"

namespace tolvar {

// A presenter for tests and headless runs: it records every box instead of showing it and
// answers at once. It installs itself for its lifetime and puts the previous presenter back.
class RecordingPresenter : public MessagePresenter {
  public:
    RecordingPresenter();
    ~RecordingPresenter() override;
    RecordingPresenter(const RecordingPresenter&) = delete;
    RecordingPresenter& operator=(const RecordingPresenter&) = delete;

    int Present(const MessageBoxRequest& request) override;

    std::vector<MessageBoxRequest> Boxes() const;
    // The texts of the boxes, in the order they came.
    std::vector<std::string> Texts() const;
    void Clear();

    // The answer to every box; by default the first button (OK, or Yes).
    void SetAnswer(int answer);
    // Called with each box as it comes, before the answer, on the thread that asked.
    void SetOnPresent(std::function<void(const MessageBoxRequest&)> onPresent);

  private:
    mutable std::mutex mutex_;
    std::vector<MessageBoxRequest> boxes_;
    int answer_ = 0;  // 0: the first button
    std::function<void(const MessageBoxRequest&)> onPresent_;
    MessagePresenter* previous_;
};

}  // namespace tolvar
