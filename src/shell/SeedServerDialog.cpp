#include "shell/SeedServerDialog.h"

#include <QTimer>
#include <algorithm>

#include "monitor/ColumnTables.h"
#include "platform/MessageBoxes.h"
#include "platform/ReportList.h"
#include "seed/ServerListAddress.h"
#include "shell/ReportColumns.h"
#include "shell/SeedListReader.h"
#include "shell/SortByColumn.h"
#include "shell/TextLocalizer.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/SeedServerDialogIds.h"
#include "text/ReadNumber.h"

namespace tolvar {
namespace {

using namespace seed_server_dialog;

// Rows that go into the table on one turn of the event loop at least: few enough that the first
// turn, with the table's layout and the measuring of the new cells, stays well within a frame.
constexpr std::size_t kRowsPerTurn = 20000;
// And at most: moving the rows in takes a while of its own.
constexpr std::size_t kMostRowsPerTurn = 100000;

// Where the choice is read from.
constexpr int kAddressColumn = ColumnOf(kSeedServerColumns, &SeedServerRow::address);
constexpr int kPortColumn = ColumnOf(kSeedServerColumns, &SeedServerRow::port);

}  // namespace

SeedServerDialog::SeedServerDialog(QWidget* parent, std::string listPath, SettingsStore* settings)
    : ResizableDialog(SeedServerDialogTemplate(), parent),
      listPath_(std::move(listPath)),
      settings_(settings) {
    Events().On(ControlEvent::kColumnClicked, kIdList,
                [this](int column) { OnColumnClick(column); });
}

SeedServerDialog::~SeedServerDialog() = default;

void SeedServerDialog::OnInitDialog() {
    ResizableDialog::OnInitDialog();
    Localizer().LocalizeControls(this, kIdSelect);
    Localizer().SetWindowCaption(this, kStringCaption);
    AddAnchor(kIdList, anchor::kStretchHorizontally | anchor::kStretchVertically);
    AddAnchor(kIdSelect, anchor::kMoveHorizontally | anchor::kMoveVertically);
    AddAnchor(kIdCancel, anchor::kMoveHorizontally | anchor::kMoveVertically);
    if (ReportList* list = Report(kIdList)) {
        list->SetFullRowSelect(true);
        InsertColumns(*list, kSeedServerColumns);
    }
    FillTable();
}

void SeedServerDialog::FillTable() {
    ReportList* list = Report(kIdList);
    if (list == nullptr) {
        return;
    }
    list->DeleteAllRows();
    pending_.clear();
    pendingRows_ = 0;
    readerDone_ = false;
    reader_ = std::make_unique<SeedListReader>(listPath_);
    connect(reader_.get(), &SeedListReader::Arrived, this, &SeedServerDialog::OnListArrived);
    reader_->Start();
}

void SeedServerDialog::OnListArrived() {
    // The box runs a loop of its own, in which the reader goes on telling; the rows wait until
    // the operator has seen the text, as they always came after it.
    if (!reader_ || showingText_) {
        return;
    }
    SeedListReader::Batch batch = reader_->Take();
    if (!batch.rows.Empty()) {
        pendingRows_ += batch.rows.RowCount();
        pending_.push_back(std::move(batch.rows));
    }
    readerDone_ = readerDone_ || batch.done;
    if (!batch.failure.empty()) {
        showingText_ = true;
        ApplicationBox(batch.failure);
        showingText_ = false;
    }
    if (batch.textComes) {
        showingText_ = true;
        reader_->ShowText(batch.text);
        showingText_ = false;
        // What came meanwhile was told while the box was up.
        OnListArrived();
        return;
    }
    AddSomeRows();
}

void SeedServerDialog::AddSomeRows() {
    ReportList* list = Report(kIdList);
    if (list == nullptr || !reader_) {
        return;
    }
    // The table lays out all its rows again after each insertion, so a turn takes as many rows
    // as the table holds, within the bounds, and while more are coming it waits until that many
    // are there: a row is then laid out some ten times at most, not once for every batch after.
    const std::size_t most =
        std::clamp(static_cast<std::size_t>(list->RowCount()), kRowsPerTurn, kMostRowsPerTurn);
    if (!readerDone_ && list->RowCount() > 0 && pendingRows_ < most) {
        return;
    }
    // Whole blocks as they came, as many as the bound takes and at least one; the table lays
    // itself out once for all of them, on the next turn.
    for (std::size_t taken = 0;
         !pending_.empty() && (taken == 0 || taken + pending_.front().RowCount() <= most);) {
        CellBlock rows = std::move(pending_.front());
        pending_.pop_front();
        taken += rows.RowCount();
        pendingRows_ -= rows.RowCount();
        list->AppendCells(rows);
    }
    if (!pending_.empty()) {
        // The rest on a later turn, after the window has painted.
        if (!addScheduled_) {
            addScheduled_ = true;
            QTimer::singleShot(0, this, [this] {
                addScheduled_ = false;
                AddSomeRows();
            });
        }
        return;
    }
    if (readerDone_) {
        EndFill();
    }
}

void SeedServerDialog::EndFill() {
    reader_.reset();
    ReportList* list = Report(kIdList);
    if (list == nullptr) {
        return;
    }
    if (sortColumn_ >= 0) {
        SortByColumn(*list, sortColumn_, kSeedServerColumns);
        sortColumn_ = -1;
    }
    if (list->RowCount() == 0) {
        std::unique_ptr<SettingsStore> own;
        if (settings_ == nullptr) {
            own = std::make_unique<SettingsStore>();
        }
        ApplicationBox(EmptyListMessage(ServerListSite(own ? *own : *settings_)));
    }
}

void SeedServerDialog::OnOk() {
    const ReportList* list = Report(kIdList);
    if (list == nullptr || list->SelectedCount() != 1) {
        ApplicationBox(kSelectFirstMessage, BoxIcon::kInformation);
        return;
    }
    const int row = list->NextSelectedRow(-1);
    if (row < 0) {
        return;
    }
    address_ = list->Cell(row, kAddressColumn);
    port_ = ReadInt(list->Cell(row, kPortColumn));
    EndDialog(kIdOk);
}

void SeedServerDialog::GetChoice(std::string& address, int& port) const {
    address = address_;
    port = port_;
}

void SeedServerDialog::OnColumnClick(int column) {
    if (ReportList* list = Report(kIdList)) {
        SortByColumn(*list, column, kSeedServerColumns);
        if (Filling()) {
            sortColumn_ = column;
        }
    }
}

}  // namespace tolvar
