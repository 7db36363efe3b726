#include "shell/SeedServerDialog.h"

#include "Velidex/Velidex.h"
#include "platform/MessageBoxes.h"
#include "platform/ReportList.h"
#include "seed/SeedPort.h"
#include "seed/ServerListAddress.h"
#include "shell/SortByColumn.h"
#include "shell/TextLocalizer.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/SeedServerDialogIds.h"
#include "views/ColumnTables.h"

namespace tolvar {
namespace {

using namespace seed_server_dialog;

struct Column {
    const char* heading;
    int width;
};

constexpr Column kColumns[] = {{"IP", 100}, {"Port", 50}, {"Name", 200}, {"Description", 200}};

}  // namespace

SeedServerDialog::SeedServerDialog(QWidget* parent, std::string listPath, std::string iniPath)
    : ResizableDialog(SeedServerDialogTemplate(), parent),
      listPath_(std::move(listPath)),
      iniPath_(std::move(iniPath)) {
    Events().On(ControlEvent::kColumnClicked, kIdList,
                [this](int column) { OnColumnClick(column); });
}

void SeedServerDialog::OnInitDialog() {
    ResizableDialog::OnInitDialog();
    Localizer().LocalizeControls(this, kIdSelect);
    Localizer().SetWindowCaption(this, kStringCaption);
    AddAnchor(kIdList, anchor::kStretchHorizontally | anchor::kStretchVertically);
    AddAnchor(kIdSelect, anchor::kMoveHorizontally | anchor::kMoveVertically);
    AddAnchor(kIdCancel, anchor::kMoveHorizontally | anchor::kMoveVertically);
    if (ReportList* list = Report(kIdList)) {
        list->SetFullRowSelect(true);
        for (const Column& column : kColumns) {
            list->InsertColumn(list->ColumnCount(), column.heading, ColumnAlign::kLeft,
                               column.width);
        }
    }
    FillTable();
}

void SeedServerDialog::FillTable() {
    ReportList* list = Report(kIdList);
    if (list == nullptr) {
        return;
    }
    list->DeleteAllRows();
    CVelidex velidex;
    if (velidex.OpenVelidexFile(listPath_.c_str())) {
        std::string address, port, name, description;
        for (int row = 0; velidex.GetNextEntry(address, port, name, description); ++row) {
            list->InsertRow(row, address);
            list->SetCell(row, 1, port);
            list->SetCell(row, 2, name);
            list->SetCell(row, 3, description);
        }
    }
    if (list->RowCount() == 0) {
        ApplicationBox(EmptyListMessage(ServerListSite(iniPath_)));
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
    address_ = list->Cell(row, 0);
    port_ = SeedPortFromText(list->Cell(row, 1));
    EndDialog(kIdOk);
}

void SeedServerDialog::GetChoice(std::string& address, int& port) const {
    address = address_;
    port = port_;
}

void SeedServerDialog::OnColumnClick(int column) {
    if (ReportList* list = Report(kIdList)) {
        SortByColumn(*list, column, kSeedServerColumns);
    }
}

}  // namespace tolvar
