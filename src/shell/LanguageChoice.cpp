#include "shell/LanguageChoice.h"

namespace tolvar {
namespace {

bool IsGerman(const std::string& language) {
    return language.rfind(kGerman, 0) == 0;
}

}  // namespace

std::string ChooseLanguage(const std::string& controlLanguage,
                           const EnvironmentReader& environment) {
    if (!controlLanguage.empty()) {
        return IsGerman(controlLanguage) ? kGerman : kEnglish;
    }
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment ? environment(name) : nullptr;
        if (value == nullptr || value[0] == '\0') {
            continue;
        }
        std::string language = value;
        // LANGUAGE is a list of preferences; the first one counts.
        language = language.substr(0, language.find(':'));
        return IsGerman(language) ? kGerman : kEnglish;
    }
    return kEnglish;
}

std::string LanguageLibraryName(const std::string& language) {
    return language == kGerman ? "Vocabin-de.so" : "Vocabin.so";
}

}  // namespace tolvar
