#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/ApplicationTitle.h"
#include "platform/DialogTemplate.h"

namespace tolvar {

inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

enum class BoxIcon {
    kNone,
    kExclamation,
    kWarning = kExclamation,  // one and the same sign
    kInformation,
    kError,
    kQuestion,
};

enum class BoxButtons { kOk, kOkCancel, kYesNo };

enum class BoxKind {
    kApplication,  // the program's own message, over the main window
    kPage,         // a message owned by a page
};

struct MessageBoxRequest {
    BoxKind kind = BoxKind::kApplication;
    std::string text;
    std::string caption = kApplicationTitle;
    BoxIcon icon = BoxIcon::kExclamation;
    BoxButtons buttons = BoxButtons::kOk;
    QPointer<QWidget> owner;  // the page of a page box; null for an application box
    // Labels in place of the standard ones of OK and Cancel; empty: the standard label.
    std::string okText;
    std::string cancelText;
};

// Shows message boxes and returns the id of the button that closed them (kIdOk, kIdCancel,
// kIdYes, kIdNo). Every box of the program goes through the one installed presenter, so that
// tests can put one in place that records the boxes and answers at once.
class MessagePresenter {
  public:
    virtual ~MessagePresenter() = default;
    virtual int Present(const MessageBoxRequest& request) = 0;
};

// Installs a presenter and returns the one it replaces; null puts the on-screen boxes back.
// The caller keeps ownership.
MessagePresenter* InstallMessagePresenter(MessagePresenter* presenter);

// The program's message box: caption "Tolvar-Control", the exclamation sign unless another
// icon is named.
int ApplicationBox(const std::string& text, BoxIcon icon = BoxIcon::kExclamation,
                   BoxButtons buttons = BoxButtons::kOk);

// A page's message box: owned by the page, an OK button, no icon, the same caption.
int PageBox(QWidget* page, const std::string& text);

// A box as `request` describes it, through the installed presenter.
int PresentBox(const MessageBoxRequest& request);

}  // namespace tolvar
