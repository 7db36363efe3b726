#include "shell/AdvancedPage.h"

#include "config/AdvancedCacheChoice.h"
#include "console/Session.h"
#include "platform/DataExchange.h"
#include "platform/MessageBoxes.h"
#include "shell/SettingField.h"
#include "shell/resources/AdvancedPageIds.h"
#include "shell/resources/DialogTemplates.h"

namespace tolvar {

using namespace advanced_page;

AdvancedPage::AdvancedPage(const PageContext& context, QWidget* parent)
    : AdvancedPage(context, ProcessorInfo(), parent) {}

AdvancedPage::AdvancedPage(const PageContext& context, const ProcessorInfo& processor,
                           QWidget* parent)
    : PageBase(AdvancedPageTemplate(), context, parent), processor_(processor) {
    updateWait_.setSingleShot(true);
    updateWait_.setTimerType(Qt::PreciseTimer);
    connect(&updateWait_, &QTimer::timeout, this, [this] { ConfirmUpdate(); });

    Events()
        .On(ControlEvent::kClicked, kIdWriteLogFile, [this] { OnWriteLogFile(); })
        .On(ControlEvent::kClicked, kIdZlibEnable, [this] { OnZlibEnable(); })
        .On(ControlEvent::kClicked, kIdCacheLine32, [this] { OnCacheLine(); })
        .On(ControlEvent::kClicked, kIdCacheLine64, [this] { OnCacheLine(); })
        .On(ControlEvent::kClicked, kIdL1Size16, [this] { OnL1Size(); })
        .On(ControlEvent::kClicked, kIdL1Size32, [this] { OnL1Size(); })
        .On(ControlEvent::kClicked, kIdL1Size64, [this] { OnL1Size(); })
        .On(ControlEvent::kClicked, kIdL1Size128, [this] { OnL1Size(); })
        .On(ControlEvent::kFocusLost, kIdZlibLevel, [this] { OnEditKillFocus(); })
        .On(ControlEvent::kFocusLost, kIdMaxClientVersion, [this] { OnEditKillFocus(); })
        .On(ControlEvent::kFocusLost, kIdMinClientVersion, [this] { OnEditKillFocus(); })
        .On(ControlEvent::kFocusLost, kIdMinEmuleVersion, [this] { OnEditKillFocus(); })
        .On(ControlEvent::kFocusLost, kIdSoftLimit, [this] { OnLimitKillFocus(); })
        .On(ControlEvent::kFocusLost, kIdHardLimit, [this] { OnLimitKillFocus(); })
        .On(ControlEvent::kClicked, kIdUpdateLowId, [this] { SendUpdate(&LowIdUpdate); })
        .On(ControlEvent::kClicked, kIdUpdateLimits, [this] { SendUpdate(&LimitsUpdate); })
        .On(ControlEvent::kClicked, kIdUpdateZlib, [this] { SendUpdate(&ZlibUpdate); });
}

AdvancedPage::~AdvancedPage() = default;

void AdvancedPage::OnInitDialog() {
    PageBase::OnInitDialog();
    processorName_ = processor_.Name();
    ProposeCacheFromProcessor(processorName_, settings_);
    ShowCacheLine();
    UpdateData(false);
}

bool AdvancedPage::DoDataExchange(bool save) {
    using namespace setting;
    DataExchange dx(*this, save);
    SettingField(dx, kIdMaxClientVersion, kMaxVersion, settings_.maxVersion);
    SettingField(dx, kIdMinClientVersion, kMinVersion, settings_.minVersion);
    dx.Text(kIdStatus, status_);
    SettingField(dx, kIdWriteLogFile, kLogFile, settings_.writeLogFile);
    SettingField(dx, kIdClearLogFile, kClearLog, settings_.clearLogFile);
    SettingField(dx, kIdKeywordSearch, kKeywordSearch, settings_.keywordSearch);
    SettingField(dx, kIdHardLimit, kHardLimit, settings_.hardLimit);
    SettingField(dx, kIdSoftLimit, kSoftLimit, settings_.softLimit);
    SettingField(dx, kIdLowIdPercent, kLowIdPercent, settings_.lowIdPercent);
    SettingField(dx, kIdZlibEnable, kZlibEnable, settings_.zlibEnable);
    SettingField(dx, kIdLowIdEnable, kLowIdEnable, settings_.lowIdEnable);
    dx.Text(kIdTableSize, tableSize_);
    dx.Text(kIdThreads, threads_);
    SettingField(dx, kIdZlibLevel, kZlibLevel, settings_.zlibLevel);
    SettingField(dx, kIdMinEmuleVersion, kMinEVersion, settings_.minEVersion);
    dx.Text(kIdProcessorName, processorName_);
    SettingField(dx, kIdZlibClientsOnly, kZlibClientsOnly, settings_.zlibClientsOnly);
    // The L1 buttons stand for the size's choices.
    dx.Radio(kIdL1Size16, settings_.l1Choice);
    return dx.Ok();
}

void AdvancedPage::ShowCacheLine() {
    // A line of neither size shows no button, and the file keeps it until one is clicked.
    CheckRadio(kIdCacheLine32, CacheLineButton(settings_.cacheLine));
}

void AdvancedPage::OnPageShown() {
    // Loaded aside and taken over once the repairs were told: a handler that runs while a
    // message is up would otherwise take the old controls back over the new values.
    AdvancedSettings loaded = settings_;
    const AdvancedSettingsLoadResult result = LoadAdvancedSettings(Store(), saveState_, loaded);
    if (!result.loaded) {
        return;
    }
    for (const std::string& message : result.messages) {
        PageBox(this, message);
    }
    settings_ = loaded;
    threads_ = kAutoText;
    tableSize_ = kAutoText;
    // Only ever disabled here: enabling it again is the operator's click on "enable ZLIB".
    if (!settings_.zlibEnable) {
        EnableItem(kIdZlibClientsOnly, false);
    }
    UpdateData(false);
    ShowCacheLine();
    OnWriteLogFile();
}

void AdvancedPage::OnPageHidden() {
    // A refused number box keeps that member and the later ones at their earlier values, and
    // those are what the file gets.
    UpdateData(true);
    const AdvancedSettingsSaveResult result = SaveAdvancedSettings(Store(), settings_, saveState_);
    if (!result.pageMessage.empty()) {
        PageBox(this, result.pageMessage);
    }
}

void AdvancedPage::OnWriteLogFile() {
    UpdateData(true);
    // By the box itself: a refused field before it in the exchange leaves the member behind.
    EnableItem(kIdClearLogFile, IsChecked(kIdWriteLogFile));
}

void AdvancedPage::OnZlibEnable() {
    UpdateData(true);
    EnableItem(kIdZlibClientsOnly, IsChecked(kIdZlibEnable));
}

void AdvancedPage::OnCacheLine() {
    settings_.cacheLine = CacheLineOfButton(CheckedRadio(kIdCacheLine32));
}

void AdvancedPage::OnL1Size() {
    UpdateData(true);
    // The group comes last in the exchange, so a refused field would leave the choice behind
    // the button the operator just clicked.
    settings_.l1Choice = CheckedRadio(kIdL1Size16);
    settings_.l1CacheSize = L1CacheSizeOfChoice(settings_.l1Choice);
}

void AdvancedPage::OnEditKillFocus() {
    UpdateData(true);
}

void AdvancedPage::OnLimitKillFocus() {
    UpdateData(true);
    if (AdaptSoftLimit(settings_)) {
        UpdateData(false);
        PageBox(this, kAdaptedSoftLimitMessage);
    }
}

void AdvancedPage::SendUpdate(UpdateTexts texts) {
    Session* session = Context().session;
    if (!ServerRunning()) {
        ApplicationBox(kNotRunningMessage);
        return;
    }
    // A refused box is sent as the member holds it.
    UpdateData(true);
    const AdvancedUpdate update = texts(settings_);
    for (const std::string& command : update.commands) {
        session->CommandQuery(command, Receiver());
    }
    confirmation_ = update.confirmation;
    updateWait_.start(kUpdateWaitMs);
}

void AdvancedPage::ConfirmUpdate() {
    // The confirmation does not wait for eserver's answers: they have no fixed form to check.
    status_ = confirmation_;
    SetItemText(kIdStatus, status_);
}

}  // namespace tolvar
