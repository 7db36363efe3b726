#pragma once

#include <functional>
#include <string>

namespace tolvar {

// Asks the operator for a folder, with a caption saying what for; the chosen folder's path, or
// the empty text when the operator cancelled. Everything that asks for a folder goes through
// the one installed asker, so that a test can answer in place of the operator.
using FolderAsker = std::function<std::string(const std::string& caption)>;

std::string AskForFolder(const std::string& caption);

// Installs an asker and returns the one it replaces; an empty one puts the folder dialog back.
FolderAsker InstallFolderAsker(FolderAsker asker);

}  // namespace tolvar
