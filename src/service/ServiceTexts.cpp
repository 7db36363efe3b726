#include "service/ServiceTexts.h"

#include <dlfcn.h>

#include <cstring>

#include "process/ProgramDirectory.h"
#include "shell/LanguageChoice.h"

namespace tolvar {
namespace {

// Ids run well below this; asking each id up to it costs a millisecond once at the start.
constexpr int kMostId = 2000;
constexpr std::size_t kMostTextBytes = 4096;

using GetLangString = const char* (*)(int);

bool ReadLibrary(const std::string& path, std::map<int, std::string>& texts) {
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    const auto get = reinterpret_cast<GetLangString>(::dlsym(library, "GetLangString"));
    if (get != nullptr) {
        for (int id = 1; id < kMostId; ++id) {
            const char* text = get(id);
            if (text != nullptr && *text != '\0')
                texts[id] = std::string(text, ::strnlen(text, kMostTextBytes));
        }
    }
    ::dlclose(library);
    return get != nullptr;
}

}  // namespace

ServiceTexts ReadServiceTexts(const std::string& language,
                              const std::vector<std::string>& directories) {
    std::vector<std::string> languages = {language};
    if (language != kEnglish)
        languages.push_back(kEnglish);
    for (const std::string& candidate : languages) {
        for (const std::string& directory : directories) {
            // A relative directory would lead into the current directory.
            if (directory.empty() || directory.front() != '/')
                continue;
            ServiceTexts read;
            if (ReadLibrary(directory + "/" + LanguageLibraryName(candidate), read.texts)) {
                read.language = candidate;
                return read;
            }
        }
    }
    return {kEnglish, {}};
}

std::vector<std::string> ServiceLibraryDirectories() {
    const std::string directory = ProgramDirectory();
    if (directory.empty())
        return {};
    return {directory + "/" TOLVAR_PRIVATE_LIBRARY_DIR, directory};
}

}  // namespace tolvar
