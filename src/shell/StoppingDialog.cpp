#include "shell/StoppingDialog.h"

#include <QCloseEvent>

#include "shell/TextLocalizer.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/StoppingDialogIds.h"

namespace tolvar {

StoppingDialog::StoppingDialog(QWidget* parent) : DialogBase(StoppingDialogTemplate(), parent) {}

int StoppingDialog::Run(const std::function<bool()>& serverRunning) {
    serverRunning_ = serverRunning;
    const int result = DoModal();
    serverRunning_ = nullptr;
    return result;
}

void StoppingDialog::RequestClose() {
    if (isVisible()) {
        EndDialog(kIdCancel);
    }
}

void StoppingDialog::OnInitDialog() {
    DialogBase::OnInitDialog();
    // The caption stays "Tolvar-Control"; only the text is a language text.
    Localizer().LocalizeControls(this, stopping_dialog::kIdText);
}

void StoppingDialog::OnOk() {}

void StoppingDialog::showEvent(QShowEvent* event) {
    DialogBase::showEvent(event);
    // Queued, so that the check runs inside the dialog's own loop, where closing ends it.
    QMetaObject::invokeMethod(this, &StoppingDialog::CheckServerEnded, Qt::QueuedConnection);
}

void StoppingDialog::closeEvent(QCloseEvent* event) {
    // A close from the window system (the desktop's close action, Alt+F4) is no way out: the
    // dialog has no close box, and Escape is the operator's one way to leave it.
    event->ignore();
}

void StoppingDialog::CheckServerEnded() {
    if (isVisible() && serverRunning_ && !serverRunning_()) {
        EndDialog(kIdCancel);
    }
}

}  // namespace tolvar
