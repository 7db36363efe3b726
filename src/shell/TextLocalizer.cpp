#include "shell/TextLocalizer.h"

#include <dlfcn.h>

#include <QWidget>
#include <cstdlib>
#include <vector>

#include "config/SettingValue.h"
#include "platform/ControlFit.h"
#include "platform/ControlText.h"
#include "platform/TemplateControls.h"
#include "process/ProgramDirectory.h"
#include "shell/LanguageChoice.h"
#include "system/QtText.h"
#include "text/LanguageText.h"
#include "text/ReadNumber.h"

namespace tolvar {
namespace {

constexpr char kEntryName[] = "GetLangString";

TextLocalizer*& Installed() {
    static TextLocalizer* localizer = nullptr;
    return localizer;
}

// The texts that code below the pages makes up come from the same library as the captions.
[[maybe_unused]] const bool kLanguageTextSourceSet =
    (SetLanguageTextSource([](int id) { return Localizer().GetText(id); }), true);

}  // namespace

std::vector<std::string> TextLocalizer::LibraryDirectories() {
    const std::string directory = ProgramDirectory();
    if (directory.empty()) {
        return {};
    }
    // Installed, the libraries live in the program's own directory under the library
    // directory, found from the executable's place; in the build tree they lie beside it.
    return {directory + "/" TOLVAR_PRIVATE_LIBRARY_DIR, directory};
}

bool TextLocalizer::LoadLanguageLibrary(SettingsStore& settings) {
    const std::string controlLanguage = ReadText(settings.Read(), setting::kLanguage);
    const std::string language =
        ChooseLanguage(controlLanguage, [](const char* name) { return std::getenv(name); });
    return LoadLanguageLibraryFor(language, LibraryDirectories());
}

bool TextLocalizer::LoadLanguageLibraryFrom(const std::string& directory) {
    return LoadLanguageLibraryFor(kEnglish, {directory});
}

bool TextLocalizer::LoadLanguageLibraryFor(const std::string& language,
                                           const std::vector<std::string>& directories) {
    if (IsLoaded()) {
        return true;
    }
    std::vector<std::string> languages = {language};
    if (language != kEnglish) {
        languages.push_back(kEnglish);
    }
    for (const std::string& candidate : languages) {
        for (const std::string& directory : directories) {
            // A relative directory would lead into the current directory.
            if (directory.empty() || directory.front() != '/') {
                continue;
            }
            if (LoadLanguageLibraryFile(directory + "/" + LanguageLibraryName(candidate))) {
                language_ = candidate;
                return true;
            }
        }
    }
    return false;
}

bool TextLocalizer::LoadLanguageLibraryFile(const std::string& path) {
    if (IsLoaded()) {
        return true;
    }
    // Only an absolute path: dlopen then takes it as it stands and searches nowhere, and a
    // relative one would lead into the current directory.
    if (path.empty() || path.front() != '/') {
        return false;
    }
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return false;
    }
    void* entry = dlsym(library, kEntryName);
    if (entry == nullptr) {
        dlclose(library);
        return false;
    }
    library_ = library;
    entry_ = reinterpret_cast<TextEntry>(entry);
    return true;
}

std::string TextLocalizer::GetText(int id) const {
    if (entry_ == nullptr) {
        return std::string();
    }
    // The library reuses one buffer for every call: copy at once.
    const char* text = entry_(id);
    return text == nullptr ? std::string() : std::string(text);
}

std::string TextLocalizer::Localized(const std::string& caption) const {
    const std::size_t hash = caption.find('#');
    if (hash == std::string::npos) {
        return caption;
    }
    std::string text = GetText(ReadInt(caption.substr(hash + 1)));
    return text.empty() ? caption.substr(0, hash) : text;
}

void TextLocalizer::LocalizeControl(QWidget* control) const {
    if (control == nullptr) {
        return;
    }
    // A name of the template (for a control that no caption or label names) has its suffix too.
    const std::string name = TemplateName(control);
    if (name.find('#') != std::string::npos) {
        NameControl(control, Localized(name));
    }
    const std::string text = ControlText(control);
    if (text.find('#') == std::string::npos) {
        return;
    }
    SetControlText(control, Localized(text));
}

void TextLocalizer::LocalizeControls(QWidget* window, int firstId) const {
    if (window == nullptr) {
        return;
    }
    // One fit for the whole walk instead of one for every caption it changes.
    const FitDeferral fitOnce(window);
    const std::vector<QWidget*> controls = TemplateControls(window);
    bool walking = false;
    for (QWidget* control : controls) {
        const int id = ControlId(control).value_or(-1);
        walking = walking || id == firstId;
        if (!walking) {
            continue;
        }
        LocalizeControl(control);
        if (id == 0) {
            return;
        }
    }
}

void TextLocalizer::SetWindowCaption(QWidget* window, int id) const {
    if (window != nullptr) {
        window->setWindowTitle(ToQString(GetText(id)));
    }
}

TextLocalizer& Localizer() {
    static TextLocalizer programWide;
    TextLocalizer* installed = Installed();
    return installed != nullptr ? *installed : programWide;
}

TextLocalizer* InstallLocalizer(TextLocalizer* localizer) {
    TextLocalizer* previous = Installed();
    Installed() = localizer;
    return previous;
}

}  // namespace tolvar
