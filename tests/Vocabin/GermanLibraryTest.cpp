// The German language library and the choice of the language: the same ids as the English
// table with German texts, chosen by tolvar.ini or the environment, falling back to English,
// and German titles on every page of the main window.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "platform/RecordingPresenter.h"
#include "shell/LanguageChoice.h"
#include "shell/MainDialog.h"
#include "shell/PageBase.h"
#include "shell/TextLocalizer.h"

namespace tolvar {
namespace {

using GetLangStringFunction = const char* (*)(int);

// A language library opened by its path, its texts by id.
class Library {
  public:
    explicit Library(const std::string& name) {
        handle_ = ::dlopen((test::BinDir() + "/" + name).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ != nullptr) {
            entry_ = reinterpret_cast<GetLangStringFunction>(::dlsym(handle_, "GetLangString"));
        }
    }
    ~Library() {
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
    }
    bool Loaded() const { return entry_ != nullptr; }
    std::string Text(int id) const { return entry_(id); }

  private:
    void* handle_ = nullptr;
    GetLangStringFunction entry_ = nullptr;
};

TEST(GermanLibraryTest, HasATextForEveryEnglishIdAndForNoOther) {
    const Library english("Vocabin.so");
    const Library german("Vocabin-de.so");
    ASSERT_TRUE(english.Loaded());
    ASSERT_TRUE(german.Loaded());
    int translated = 0;
    for (int id = -1; id <= 300; ++id) {
        const std::string englishText = english.Text(id);
        const std::string germanText = german.Text(id);
        EXPECT_EQ(englishText.empty(), germanText.empty()) << "id " << id;
        translated += englishText != germanText ? 1 : 0;
    }
    EXPECT_GT(translated, 50);
    EXPECT_EQ(german.Text(57), "Abbrechen");
    EXPECT_EQ(german.Text(36), "l\xC3\xA4uft nicht");
    EXPECT_EQ(german.Text(26).back(), ' ');
    EXPECT_EQ(german.Text(102), "Senden");
}

TEST(LanguageChoiceTest, TheControlKeyThenTheEnvironmentChooseGermanOrEnglish) {
    struct Case {
        std::string control;
        std::map<std::string, std::string> environment;
        std::string language;
    };
    const std::vector<Case> cases = {
        {"", {}, kEnglish},
        {"", {{"LANG", "de_DE.UTF-8"}}, kGerman},
        {"", {{"LANG", "de_AT"}}, kGerman},
        {"", {{"LANG", "en_GB.UTF-8"}}, kEnglish},
        {"", {{"LANG", "C"}}, kEnglish},
        {"", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "de_CH.UTF-8"}}, kGerman},
        {"", {{"LC_MESSAGES", "de_DE"}, {"LC_ALL", "fr_FR"}}, kEnglish},
        {"", {{"LANGUAGE", "de:en"}, {"LANG", "en_US"}}, kGerman},
        {"", {{"LANGUAGE", "fr:de"}, {"LANG", "de_DE"}}, kEnglish},
        {"", {{"LANGUAGE", ""}, {"LANG", "de_DE"}}, kGerman},
        {"en", {{"LANG", "de_DE.UTF-8"}}, kEnglish},
        {"de", {{"LANG", "en_US.UTF-8"}}, kGerman},
        {"fr", {{"LANG", "de_DE.UTF-8"}}, kEnglish},
    };
    for (const Case& entry : cases) {
        const auto environment = [&entry](const char* name) -> const char* {
            const auto found = entry.environment.find(name);
            return found == entry.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(ChooseLanguage(entry.control, environment), entry.language)
            << entry.control << " " << ::testing::PrintToString(entry.environment);
    }
    EXPECT_EQ(LanguageLibraryName(kGerman), "Vocabin-de.so");
    EXPECT_EQ(LanguageLibraryName(kEnglish), "Vocabin.so");
}

TEST(LanguageChoiceTest, WithoutTheGermanLibraryTheEnglishOneIsLoaded) {
    test::TempDir onlyEnglish;
    std::filesystem::copy_file(test::BinDir() + "/Vocabin.so", onlyEnglish.File("Vocabin.so"));
    TextLocalizer fallback;
    ASSERT_TRUE(fallback.LoadLanguageLibraryFor(kGerman, {"relative", onlyEnglish.Path()}));
    EXPECT_EQ(fallback.Language(), kEnglish);
    EXPECT_EQ(fallback.GetText(57), "Cancel");

    TextLocalizer german;
    ASSERT_TRUE(german.LoadLanguageLibraryFor(kGerman, {onlyEnglish.Path(), test::BinDir()}));
    EXPECT_EQ(german.Language(), kGerman);
    EXPECT_EQ(german.GetText(57), "Abbrechen");

    TextLocalizer none;
    EXPECT_FALSE(none.LoadLanguageLibraryFor(kGerman, {"", "."}));
    EXPECT_TRUE(none.Language().empty());
}

// "tolvar.ini" chooses over the environment, which says German.
TEST(LanguageChoiceTest, TheControlKeyOfTheServersFileOverridesTheEnvironment) {
    test::TempDir dir;
    test::CurrentDir inDir(dir.Path());
    test::WriteFile("tolvar.ini", "[Control]\r\nlanguage=en\r\n");
    const std::string previous = std::getenv("LANG") != nullptr ? std::getenv("LANG") : "";
    ::setenv("LANG", "de_DE.UTF-8", 1);
    ::unsetenv("LANGUAGE");
    TextLocalizer localizer;
    SettingsStore settings;
    const bool loaded = localizer.LoadLanguageLibrary(settings);
    ::setenv("LANG", previous.c_str(), 1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(localizer.Language(), kEnglish);
}

TEST(GermanPagesTest, EveryPageTitleWithALanguageIdIsGerman) {
    test::TempDir dir;
    test::CurrentDir inDir(dir.Path());
    RecordingPresenter boxes;
    TextLocalizer german;
    ASSERT_TRUE(german.LoadLanguageLibraryFor(kGerman, {test::BinDir()}));
    TextLocalizer* previous = InstallLocalizer(&german);
    const Library english("Vocabin.so");
    {
        ServerExePath serverExe{test::BinDir() + "/eserver-sim"};
        MainDialog window(serverExe);
        window.Create();
        for (int i = 0; i < MainDialog::kPageCount; ++i) {
            const PageBase* page = window.Page(i);
            const std::string caption(MainDialog::PageTemplate(i).controls[0].caption);
            // A title without a language id has no translation to show.
            if (caption.find('#') == std::string::npos) {
                continue;
            }
            const int id = std::atoi(caption.substr(caption.find('#') + 1).c_str());
            EXPECT_EQ(page->ItemText(PageBase::kIdTitle), german.GetText(id)) << "page " << i;
            EXPECT_NE(page->ItemText(PageBase::kIdTitle), english.Text(id)) << "page " << i;
        }
        window.RequestClose();
    }
    InstallLocalizer(previous);
}

}  // namespace
}  // namespace tolvar
