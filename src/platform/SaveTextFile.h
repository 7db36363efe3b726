#pragma once

#include <string>

namespace tolvar {

// Writes `text` to `path` through QSaveFile: the file is replaced only by the whole text.
bool SaveTextFile(const std::string& path, const std::string& text);

}  // namespace tolvar
