#pragma once

#include <string>

namespace tolvar {

// The page's one-line account of a save that did not reach the disk, for example "Unable to save
// the settings to tolvar.ini: permission denied.", from the file's name and the errno value of
// the cause. The reasons are the program's own texts in the language library's language, not the
// system's, whose language follows the desktop's locale.
std::string SaveFailureMessage(const std::string& fileName, int error);

}  // namespace tolvar
