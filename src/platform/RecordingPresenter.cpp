#include "platform/RecordingPresenter.h"

namespace tolvar {

RecordingPresenter::RecordingPresenter() : previous_(InstallMessagePresenter(this)) {}

RecordingPresenter::~RecordingPresenter() {
    InstallMessagePresenter(previous_);
}

int RecordingPresenter::Present(const MessageBoxRequest& request) {
    std::function<void(const MessageBoxRequest&)> onPresent;
    int answer = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        boxes_.push_back(request);
        onPresent = onPresent_;
        answer = answer_;
    }
    if (onPresent) {
        onPresent(request);
    }
    if (answer != 0) {
        return answer;
    }
    return request.buttons == BoxButtons::kYesNo ? kIdYes : kIdOk;
}

std::vector<MessageBoxRequest> RecordingPresenter::Boxes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_;
}

std::vector<std::string> RecordingPresenter::Texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> texts;
    texts.reserve(boxes_.size());
    for (const MessageBoxRequest& box : boxes_) {
        texts.push_back(box.text);
    }
    return texts;
}

void RecordingPresenter::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    boxes_.clear();
}

void RecordingPresenter::SetAnswer(int answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = answer;
}

void RecordingPresenter::SetOnPresent(std::function<void(const MessageBoxRequest&)> onPresent) {
    std::lock_guard<std::mutex> lock(mutex_);
    onPresent_ = std::move(onPresent);
}

}  // namespace tolvar
