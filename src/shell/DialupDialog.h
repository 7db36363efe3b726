#pragma once

#include <string>

#include "config/SettingsStore.h"
#include "platform/DialogBase.h"
#include "system/PhonebookReader.h"

namespace tolvar {

// Dialog 150: the phonebook entry the address watch dials when the connection is gone. OK
// stores the chosen entry as [Control] Entry; Cancel stores nothing.
class DialupDialog : public DialogBase {
    Q_OBJECT

  public:
    // The entry is read from and stored in `settings`.
    explicit DialupDialog(SettingsStore& settings, QWidget* parent = nullptr);

    // True while the phonebook is still being read (the list and OK wait for it).
    bool Reading() const { return reading_; }
    PhonebookReader& Reader() { return reader_; }

  protected:
    void OnInitDialog() override;
    void OnOk() override;

  private:
    void FillEntries(const Phonebook& phonebook);

    SettingsStore& settings_;
    PhonebookReader reader_;
    bool reading_ = false;
};

}  // namespace tolvar
