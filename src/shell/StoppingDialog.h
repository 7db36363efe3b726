#pragma once

#include <functional>

#include "platform/DialogBase.h"

namespace tolvar {

// "Stopping server..." while eserver works through "quit". It has no close box and ignores
// Enter: it closes when eserver has ended (RequestClose) or when the operator presses Escape,
// which leaves eserver running.
class StoppingDialog : public DialogBase {
    Q_OBJECT

  public:
    explicit StoppingDialog(QWidget* parent = nullptr);

    // Runs the dialog until it closes. Once it is up it asks `serverRunning` and closes at once
    // when eserver has already ended, since that end may have been reported before the dialog
    // could take the request.
    int Run(const std::function<bool()>& serverRunning);
    // Closes the dialog with the cancel result if it is showing; otherwise nothing.
    void RequestClose();

  protected:
    void OnInitDialog() override;
    void OnOk() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CheckServerEnded();

    std::function<bool()> serverRunning_;
};

}  // namespace tolvar
