#pragma once

#include <string>

#include "platform/DialogBase.h"

namespace tolvar {

class Session;

// Dialog 149: one line of text that OK sends to every connected client as "m " and the text,
// exactly as typed. Every opening starts empty; nothing is kept.
class SendMessageDialog : public DialogBase {
    Q_OBJECT

  public:
    // `session` may be null (nothing is ever sent then).
    explicit SendMessageDialog(Session* session, QWidget* parent = nullptr);

    const std::string& Message() const { return message_; }

  protected:
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    void OnOk() override;

  private:
    Session* session_;
    std::string message_;
};

}  // namespace tolvar
