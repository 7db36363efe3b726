#include "shell/PageOperatorUi.h"

#include "platform/MessageBoxes.h"
#include "platform/WaitCursor.h"

namespace tolvar {

PageOperatorUi::PageOperatorUi(QWidget* page) : page_(page) {}

PageOperatorUi::~PageOperatorUi() = default;

void PageOperatorUi::ProgramMessage(const std::string& text) {
    ApplicationBox(text, BoxIcon::kWarning);
}

void PageOperatorUi::PageMessage(const std::string& text) {
    PageBox(page_, text);
}

void PageOperatorUi::ShowWaiting(bool waiting) {
    if (waiting) {
        waitCursor_ = std::make_unique<WaitCursor>();
    } else {
        waitCursor_.reset();
    }
}

}  // namespace tolvar
