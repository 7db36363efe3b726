#pragma once

#include <string>
#include <vector>

#include "config/SettingsStore.h"

class QWidget;

namespace tolvar {

// Turns the "#<id>" suffix of captions into texts of the language library Vocabin.so, or strips
// it while no library is loaded, so the program runs with its template captions without one.
class TextLocalizer {
  public:
    using TextEntry = const char* (*)(int);

    TextLocalizer() = default;
    TextLocalizer(const TextLocalizer&) = delete;
    TextLocalizer& operator=(const TextLocalizer&) = delete;

    // Loads the language library of the chosen language (see LanguageChoice.h), or the English
    // one when that language has none: from the program's private library directory, else from
    // the directory of the running executable (the build tree). Never from the current directory
    // or a search path, so a file planted beside "tolvar.ini" is never run. The settings' [Control]
    // language chooses over the environment.
    bool LoadLanguageLibrary(SettingsStore& settings);
    // The English library from a directory named by its absolute path (tests load a library
    // built for them); a relative one is refused.
    bool LoadLanguageLibraryFrom(const std::string& directory);
    // The library of `language` from the directories in order, falling back to the English one.
    bool LoadLanguageLibraryFor(const std::string& language,
                                const std::vector<std::string>& directories);
    // One library file named by its absolute path.
    bool LoadLanguageLibraryFile(const std::string& path);
    bool IsLoaded() const { return entry_ != nullptr; }
    // The language of the library that LoadLanguageLibraryFor loaded; empty otherwise.
    const std::string& Language() const { return language_; }

    // Where LoadLanguageLibrary looks, in order.
    static std::vector<std::string> LibraryDirectories();

    // A copy of language text `id`, or the empty text without a library.
    std::string GetText(int id) const;
    // The caption with its suffix replaced by the language text, or cut off when there is none.
    std::string Localized(const std::string& caption) const;

    // Replaces or strips the suffix of one control's text.
    void LocalizeControl(QWidget* control) const;
    // Localizes the child with `firstId` and every later child in template order; a control with
    // id 0 ends the walk after itself.
    void LocalizeControls(QWidget* window, int firstId) const;
    // Sets a dialog's caption to language text `id`, also when that is empty: such captions
    // exist only in the language library.
    void SetWindowCaption(QWidget* window, int id) const;

  private:
    void* library_ = nullptr;  // kept until the process ends: texts are copied, never borrowed
    TextEntry entry_ = nullptr;
    std::string language_;
};

// The one program-wide localizer.
TextLocalizer& Localizer();

// Makes `localizer` the program-wide one and returns the one it replaces; null puts the
// program's own back. Tests use it to localize with and without a library in one process.
TextLocalizer* InstallLocalizer(TextLocalizer* localizer);

}  // namespace tolvar
