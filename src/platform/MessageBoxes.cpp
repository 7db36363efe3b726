#include "platform/MessageBoxes.h"

#include "platform/QtMessagePresenter.h"

namespace tolvar {
namespace {

MessagePresenter*& Installed() {
    static MessagePresenter* presenter = nullptr;
    return presenter;
}

MessagePresenter& Current() {
    static QtMessagePresenter onScreen;
    MessagePresenter* installed = Installed();
    return installed != nullptr ? *installed : onScreen;
}

}  // namespace

MessagePresenter* InstallMessagePresenter(MessagePresenter* presenter) {
    MessagePresenter* previous = Installed();
    Installed() = presenter;
    return previous;
}

int ApplicationBox(const std::string& text, BoxIcon icon, BoxButtons buttons) {
    MessageBoxRequest request;
    request.kind = BoxKind::kApplication;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    return Current().Present(request);
}

int PageBox(QWidget* page, const std::string& text) {
    MessageBoxRequest request;
    request.kind = BoxKind::kPage;
    request.text = text;
    request.icon = BoxIcon::kNone;
    request.owner = page;
    return Current().Present(request);
}

int PresentBox(const MessageBoxRequest& request) {
    return Current().Present(request);
}

}  // namespace tolvar
