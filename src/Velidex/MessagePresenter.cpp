#include "Velidex/MessagePresenter.h"

#include <mutex>
#include <utility>

#include "Velidex/TextMessageBox.h"

namespace velidex {

namespace {

// Objects on several threads may read lists at once, so the hook is guarded; it is called
// outside the lock, so a presenter may itself replace the hook.
std::mutex presenterLock;

CVelidex::MessagePresenter& Presenter() {
    static CVelidex::MessagePresenter presenter;
    return presenter;
}

}  // namespace

void PresentMessage(const std::string& text) {
    CVelidex::MessagePresenter presenter;
    {
        std::lock_guard<std::mutex> guard(presenterLock);
        presenter = Presenter();
    }
    if (presenter) {
        presenter(text);
    } else {
        ShowTextMessageBox(text);
    }
}

void SetMessagePresenter(CVelidex::MessagePresenter presenter) {
    std::lock_guard<std::mutex> guard(presenterLock);
    Presenter() = std::move(presenter);
}

}  // namespace velidex
