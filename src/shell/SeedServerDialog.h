#pragma once

#include <string>

#include "platform/ResizableDialog.h"
#include "seed/ServerListAddress.h"

namespace tolvar {

// Dialog 144: every entry of the downloaded server list in a four-column table, sortable by
// each column; Select returns the address and the port of the chosen row.
class SeedServerDialog : public ResizableDialog {
    Q_OBJECT

  public:
    static constexpr char kSelectFirstMessage[] = "Please select a server first!";

    // `listPath` is the list file to read; `iniPath` the settings that may name the web site of
    // the empty-list message.
    explicit SeedServerDialog(QWidget* parent = nullptr, std::string listPath = kServerListFile,
                              std::string iniPath = "tolvar.ini");

    // The choice of an OK run: the row's address and its port as atoi reads it.
    void GetChoice(std::string& address, int& port) const;

  protected:
    void OnInitDialog() override;
    void OnOk() override;

  private:
    void FillTable();
    void OnColumnClick(int column);

    std::string listPath_;
    std::string iniPath_;
    std::string address_;
    int port_ = 0;
};

}  // namespace tolvar
