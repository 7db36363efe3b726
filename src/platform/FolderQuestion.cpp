#include "platform/FolderQuestion.h"

#include <QDir>
#include <QFileDialog>

#include "system/QtText.h"

namespace tolvar {
namespace {

FolderAsker& Installed() {
    static FolderAsker asker;
    return asker;
}

}  // namespace

std::string AskForFolder(const std::string& caption) {
    if (Installed()) {
        return Installed()(caption);
    }
    return ToStdString(QFileDialog::getExistingDirectory(
        nullptr, ToQString(caption), QDir::homePath(), QFileDialog::ShowDirsOnly));
}

FolderAsker InstallFolderAsker(FolderAsker asker) {
    FolderAsker previous = std::move(Installed());
    Installed() = std::move(asker);
    return previous;
}

}  // namespace tolvar
