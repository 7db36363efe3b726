#pragma once

#include <functional>
#include <string>

namespace tolvar {

inline constexpr char kGerman[] = "de";
inline constexpr char kEnglish[] = "en";

// Reads an environment variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char*)>;

// The language of the user interface: the [Control] language when it is set, else the first
// of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG that is set and not empty, as the
// C library looks for the language of messages. German when that starts with "de", else English.
std::string ChooseLanguage(const std::string& controlLanguage,
                           const EnvironmentReader& environment);

// The file name of the language library for a language: the English one for every language
// without a library of its own.
std::string LanguageLibraryName(const std::string& language);

}  // namespace tolvar
