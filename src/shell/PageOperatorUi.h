#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "control/OperatorUi.h"

namespace tolvar {

class WaitCursor;

// The operator as a page reaches them: the program's message box, the page's own box, and the
// wait cursor over the whole program.
class PageOperatorUi : public OperatorUi {
  public:
    explicit PageOperatorUi(QWidget* page);
    ~PageOperatorUi() override;

    void ProgramMessage(const std::string& text) override;
    void PageMessage(const std::string& text) override;
    void ShowWaiting(bool waiting) override;

  private:
    QPointer<QWidget> page_;
    std::unique_ptr<WaitCursor> waitCursor_;
};

}  // namespace tolvar
