#include "shell/PageBase.h"

#include "console/Session.h"
#include "shell/TextLocalizer.h"
#include "shell/TitleFont.h"
#include "shell/TitleLabel.h"
#include "shell/resources/AnswerNotes.h"
#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {

PageBase::PageBase(const DialogTemplate& dialog, const PageContext& context, QWidget* parent)
    : DialogBase(dialog, parent), context_(context) {}

SettingsStore& PageBase::Store() {
    if (context_.settings != nullptr) {
        return *context_.settings;
    }
    if (!ownSettings_) {
        ownSettings_ = std::make_unique<SettingsStore>();
    }
    return *ownSettings_;
}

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

void PageBase::OnServerOutput(const ServerAnswer&) {}

bool PageBase::ServerRunning() const {
    return context_.session != nullptr && context_.session->IsRunning();
}

void PageBase::ShowListReady(const ListControls& controls) {
    EnableItem(controls.refresh, true);
    EnableItem(controls.list, true);
    ShowItem(controls.pleaseWait, false);
}

void PageBase::ShowListWaiting(const ListControls& controls) {
    EnableItem(controls.refresh, false);
    EnableItem(controls.list, false);
    ShowItem(controls.pleaseWait, true);
    ShowItem(controls.answerCut, false);
}

void PageBase::ShowAnswerArrived(const ListControls& controls, const ServerAnswer& answer) {
    ShowListReady(controls);
    ShowAnswerNote(controls.answerCut, answer,
                   {language_text::kListServerEnded, answer_notes::kListServerEnded,
                    language_text::kListUnfinished, answer_notes::kListUnfinished});
}

void PageBase::ShowAnswerNote(int noteId, const ServerAnswer& answer,
                              const AnswerNoteTexts& texts) {
    switch (DoubtOf(answer, ServerRunning())) {
        case AnswerDoubt::kNone:
            ShowItem(noteId, false);
            return;
        case AnswerDoubt::kServerEnded:
            SetItemText(noteId, LanguageText(texts.serverEndedId, texts.serverEnded));
            break;
        case AnswerDoubt::kUnfinished:
            SetItemText(noteId, LanguageText(texts.unfinishedId, texts.unfinished));
            break;
    }
    ShowItem(noteId, true);
}

void PageBase::OnOk() {}

void PageBase::OnCancel() {}

}  // namespace tolvar
