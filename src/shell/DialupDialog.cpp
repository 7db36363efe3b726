#include "shell/DialupDialog.h"

#include "config/SettingValue.h"
#include "netenv/DialPlan.h"
#include "platform/MessageBoxes.h"
#include "shell/TextLocalizer.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/DialupDialogIds.h"

namespace tolvar {
namespace {

using namespace dialup_dialog;

}  // namespace

DialupDialog::DialupDialog(SettingsStore& settings, QWidget* parent)
    : DialogBase(DialupDialogTemplate(), parent), settings_(settings), reader_(this) {}

void DialupDialog::OnInitDialog() {
    DialogBase::OnInitDialog();
    Localizer().LocalizeControls(this, kIdPrompt);
    Localizer().SetWindowCaption(this, kStringCaption);
    // Until the phonebook is known there is nothing to choose, and an OK now would overwrite
    // the stored entry with an empty one.
    EnableItem(kIdEntries, false);
    EnableItem(kIdOk, false);
    reading_ = true;
    reader_.Read([this](const Phonebook& phonebook, const DialTools&) { FillEntries(phonebook); });
}

void DialupDialog::FillEntries(const Phonebook& phonebook) {
    reading_ = false;
    EnableItem(kIdOk, true);
    if (phonebook.entries.empty()) {
        return;
    }
    const std::string stored = ReadText(settings_.Read(), setting::kDialEntry);
    for (const std::string& entry : phonebook.entries) {
        ComboAdd(kIdEntries, entry);
    }
    EnableItem(kIdEntries, true);
    // The first entry that begins with the stored one, "No automatic redial" last of all.
    ComboSelect(kIdEntries, ComboFindPrefix(kIdEntries, 0, stored));
}

void DialupDialog::OnOk() {
    if (reading_) {
        return;
    }
    const int selected = ComboSelection(kIdEntries);
    const std::string entry = selected >= 0 ? ComboItem(kIdEntries, selected) : "";
    SettingsEditor okEditor;
    const SettingsSaveOutcome outcome =
        settings_.Save(okEditor, [&](IniFile& ini) { WriteText(ini, setting::kDialEntry, entry); });
    if (!outcome.pageMessage.empty()) {
        ApplicationBox(outcome.pageMessage);
    }
    EndDialog(kIdOk);
}

}  // namespace tolvar
