#pragma once

#include "platform/MessageBoxes.h"

namespace tolvar {

// The boxes on the screen: a modal QMessageBox over the owner (a page's window) or over the
// active window, with its text also given to assistive technology.
class QtMessagePresenter : public MessagePresenter {
  public:
    int Present(const MessageBoxRequest& request) override;
};

}  // namespace tolvar
