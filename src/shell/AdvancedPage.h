#pragma once

#include <QTimer>
#include <string>

#include "config/AdvancedSettings.h"
#include "config/AdvancedSettingsFile.h"
#include "config/AdvancedUpdates.h"
#include "cpu/ProcessorInfo.h"
#include "shell/PageBase.h"

namespace tolvar {

// The Advanced page (dialog 136): the advanced server settings, the cache parameters proposed
// from the processor, and the live updates of low-ID, limits and compression.
class AdvancedPage : public PageBase {
  public:
    // What the two hidden fields hold once settings were loaded.
    static constexpr char kAutoText[] = "auto";
    // How long an Update waits for eserver to take the new values before it says so.
    static constexpr int kUpdateWaitMs = 500;

    // Proposes the cache parameters for this machine's processor.
    explicit AdvancedPage(const PageContext& context, QWidget* parent = nullptr);
    // Proposes them for `processor`.
    AdvancedPage(const PageContext& context, const ProcessorInfo& processor,
                 QWidget* parent = nullptr);
    ~AdvancedPage() override;

    // Loads the advanced settings from "tolvar.ini", telling every repair in order.
    void OnPageShown() override;
    // Writes the controls' values to "tolvar.ini".
    void OnPageHidden() override;

    const AdvancedSettings& Settings() const { return settings_; }
    // The texts of the status, processor and hidden fields, as the members hold them.
    const std::string& StatusText() const { return status_; }
    const std::string& ProcessorName() const { return processorName_; }
    const std::string& ThreadsText() const { return threads_; }
    const std::string& TableSizeText() const { return tableSize_; }
    // True while an Update waits before its confirmation.
    bool UpdatePending() const { return updateWait_.isActive(); }

  protected:
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;

  private:
    using UpdateTexts = AdvancedUpdate (*)(const AdvancedSettings&);

    void ShowCacheLine();
    void OnWriteLogFile();
    void OnZlibEnable();
    void OnCacheLine();
    void OnL1Size();
    void OnEditKillFocus();
    void OnLimitKillFocus();
    void SendUpdate(UpdateTexts texts);
    void ConfirmUpdate();

    ProcessorInfo processor_;
    AdvancedSettings settings_;
    std::string status_;
    std::string processorName_;
    std::string threads_;
    std::string tableSize_;
    AdvancedSettingsSaveState saveState_;
    // A single shot, so the window stays painted and usable while an Update waits.
    QTimer updateWait_;
    std::string confirmation_;
};

}  // namespace tolvar
