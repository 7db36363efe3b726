#include "platform/QtMessagePresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <utility>

#include "system/QtText.h"

namespace tolvar {
namespace {

QMessageBox::Icon ToQtIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::kExclamation:
            return QMessageBox::Warning;
        case BoxIcon::kInformation:
            return QMessageBox::Information;
        case BoxIcon::kError:
            return QMessageBox::Critical;
        case BoxIcon::kQuestion:
            return QMessageBox::Question;
        case BoxIcon::kNone:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::kOkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case BoxButtons::kYesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case BoxButtons::kOk:
            break;
    }
    return QMessageBox::Ok;
}

int ToResult(int clicked, BoxButtons buttons) {
    switch (clicked) {
        case QMessageBox::Ok:
            return kIdOk;
        case QMessageBox::Yes:
            return kIdYes;
        case QMessageBox::No:
            return kIdNo;
        case QMessageBox::Cancel:
            return kIdCancel;
        default:
            break;
    }
    // Closed without a button: Escape, which answers Cancel, or No where there is no Cancel.
    return buttons == BoxButtons::kYesNo ? kIdNo : buttons == BoxButtons::kOk ? kIdOk : kIdCancel;
}

}  // namespace

int QtMessagePresenter::Present(const MessageBoxRequest& request) {
    QWidget* parent =
        request.owner != nullptr ? request.owner->window() : QApplication::activeWindow();
    QMessageBox box(ToQtIcon(request.icon), ToQString(request.caption), ToQString(request.text),
                    ToQtButtons(request.buttons), parent);
    box.setTextFormat(Qt::PlainText);
    for (const auto& [button, text] : {std::pair{QMessageBox::Ok, &request.okText},
                                       std::pair{QMessageBox::Cancel, &request.cancelText}}) {
        if (QAbstractButton* shown = box.button(button); shown != nullptr && !text->empty()) {
            shown->setText(ToQString(*text));
        }
    }
    box.setWindowModality(Qt::ApplicationModal);
    box.setAccessibleName(ToQString(request.caption));
    box.setAccessibleDescription(ToQString(request.text));
    return ToResult(box.exec(), request.buttons);
}

}  // namespace tolvar
