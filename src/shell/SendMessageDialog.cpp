#include "shell/SendMessageDialog.h"

#include "console/Session.h"
#include "platform/DataExchange.h"
#include "shell/TextLocalizer.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/SendMessageDialogIds.h"

namespace tolvar {

using namespace send_message_dialog;

SendMessageDialog::SendMessageDialog(Session* session, QWidget* parent)
    : DialogBase(SendMessageDialogTemplate(), parent), session_(session) {}

void SendMessageDialog::OnInitDialog() {
    DialogBase::OnInitDialog();
    Localizer().LocalizeControls(this, kIdPrompt);
    Localizer().SetWindowCaption(this, kStringCaption);
}

bool SendMessageDialog::DoDataExchange(bool save) {
    DataExchange dx(*this, save);
    dx.Text(kIdMessage, message_);
    return dx.Ok();
}

void SendMessageDialog::OnOk() {
    UpdateData(true);
    // eserver answers a message with nothing the program shows, so no window receives it. The
    // dialog closes the same way whether or not a server ran to take it.
    if (session_ != nullptr && session_->IsRunning()) {
        session_->CommandQuery("m " + message_, ReceiverHandle());
    }
    EndDialog(kIdOk);
}

}  // namespace tolvar
