#pragma once

#include <map>
#include <string>
#include <vector>

namespace tolvar {

// The string table of a language library, read whole, for the web panel, which shows the same
// captions and messages as the window.
struct ServiceTexts {
    std::string language;  // "en" or "de": the library that was read
    std::map<int, std::string> texts;
};

// The table of `language`'s library (Vocabin-de.so, Vocabin.so) in the first of `directories`
// that has it, the English one when that language has none; empty texts when none is found.
ServiceTexts ReadServiceTexts(const std::string& language,
                              const std::vector<std::string>& directories);

// The directories tolvard's own libraries lie in: installed, its private library directory;
// in the build tree, its own directory.
std::vector<std::string> ServiceLibraryDirectories();

}  // namespace tolvar
