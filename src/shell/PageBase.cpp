#include "shell/PageBase.h"

#include "shell/TextLocalizer.h"
#include "shell/TitleFont.h"
#include "shell/TitleLabel.h"

namespace tolvar {

PageBase::PageBase(const DialogTemplate& dialog, const PageContext& context, QWidget* parent)
    : DialogBase(dialog, parent), context_(context) {}

void PageBase::ShowPage() {
    OnPageShown();
    setEnabled(true);
    show();
}

void PageBase::HidePage() {
    OnPageHidden();
    setEnabled(false);
    hide();
}

void PageBase::OnInitDialog() {
    DialogBase::OnInitDialog();
    if (QWidget* title = Item(kIdTitle)) {
        title->setFont(TitleFont());
    }
    Localizer().LocalizeControls(this, kIdTitle);
}

QWidget* PageBase::CreateCustomControl(const ControlTemplate& control, QWidget* parent) {
    if (control.id == kIdTitle && control.kind == ControlKind::kText) {
        return new TitleLabel(parent);
    }
    return DialogBase::CreateCustomControl(control, parent);
}

void PageBase::OnOk() {}

void PageBase::OnCancel() {}

}  // namespace tolvar
