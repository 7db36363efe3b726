#pragma once

#include "platform/DialogBase.h"
#include "shell/PageContext.h"

namespace tolvar {

// The base of the six pages of the main window: a child window built from its template with a
// large two-colour title (control 1012), localized captions, and the show and hide operations
// that tell the page first. Enter and Escape in a page change nothing.
class PageBase : public DialogBase {
    Q_OBJECT

  public:
    static constexpr int kIdTitle = 1012;

    PageBase(const DialogTemplate& dialog, const PageContext& context, QWidget* parent = nullptr);

    // The page is about to be shown: a page loads its values here.
    virtual void OnPageShown() = 0;
    // The page is about to be hidden: a page writes its values back here.
    virtual void OnPageHidden() = 0;

    // OnPageShown, then enabled and visible.
    void ShowPage();
    // OnPageHidden, then disabled and hidden.
    void HidePage();

    const PageContext& Context() const { return context_; }

  protected:
    // The common set-up; a page's own initialisation calls it first.
    void OnInitDialog() override;
    QWidget* CreateCustomControl(const ControlTemplate& control, QWidget* parent) override;
    void OnOk() override;
    void OnCancel() override;

  private:
    PageContext context_;
};

}  // namespace tolvar
