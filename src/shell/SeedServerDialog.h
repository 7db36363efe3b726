#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/CellBlock.h"
#include "platform/ResizableDialog.h"
#include "seed/ServerListAddress.h"

namespace tolvar {

class SeedListReader;

// Dialog 144: every entry of the downloaded server list in a four-column table, sortable by
// each column; Select returns the address and the port of the chosen row. The list is read on
// a thread of its own and its rows come into the table a batch at a time, so a list of a
// million servers opens without freezing the window.
class SeedServerDialog : public ResizableDialog {
    Q_OBJECT

  public:
    static constexpr char kSelectFirstMessage[] = "Please select a server first!";

    // `listPath` is the list file to read; `settings` the settings that may name the web site of
    // the empty-list message (null: the current folder's, for a dialog that stands alone).
    explicit SeedServerDialog(QWidget* parent = nullptr, std::string listPath = kServerListFile,
                              SettingsStore* settings = nullptr);
    ~SeedServerDialog() override;

    // The choice of an OK run: the row's address and its port as atoi reads it.
    void GetChoice(std::string& address, int& port) const;

    // The list is still being read or its rows are still coming into the table.
    bool Filling() const { return reader_ != nullptr; }

  protected:
    void OnInitDialog() override;
    void OnOk() override;

  private:
    void FillTable();
    void OnListArrived();
    void AddSomeRows();
    void EndFill();
    void OnColumnClick(int column);

    std::string listPath_;
    // Reads the list while the table fills; gone once every row is in.
    std::unique_ptr<SeedListReader> reader_;
    // Rows taken from the reader that wait for their turn to go into the table, in the blocks
    // they came in, and how many they are.
    std::deque<CellBlock> pending_;
    std::size_t pendingRows_ = 0;
    bool readerDone_ = false;
    bool showingText_ = false;
    bool addScheduled_ = false;
    // A heading clicked while rows were still coming: their order follows once all are in.
    int sortColumn_ = -1;
    SettingsStore* settings_;
    std::string address_;
    int port_ = 0;
};

}  // namespace tolvar
