// Caption localization with the built language library, without one, and with a library that
// lacks its export; the walk over a dialog's controls in template order.
#include "shell/TextLocalizer.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ShellFixture.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "platform/ControlText.h"
#include "platform/DialogBase.h"
#include "platform/TemplateControls.h"
#include "shell/resources/DialogTemplates.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

using test::BinDir;
using test::TempDir;

struct CaptionCase {
    std::string caption;
    std::string withLibrary;
    std::string withoutLibrary;
};

const std::vector<CaptionCase> kCaptionCases = {
    {"Start#16", "Start", "Start"},
    {"Stopping server...#47", "Stopping Server...", "Stopping server..."},
    {"Update", "Update", "Update"},
    {"#48", "Server", ""},
    // Only the first "#" counts; the id is the number right after it.
    {"Go#48#16", "Server", "Go"},
    // The id is read as atoi reads it: leading blanks, trailing rubbish, 0 without digits.
    {"Go# 48", "Server", "Go"},
    {"Go#48abc", "Server", "Go"},
    {"Go#x16", "Go", "Go"},
    {"Go#", "Go", "Go"},
    // An id the library has no text for keeps the caption without its suffix.
    {"Go#54", "Go", "Go"},
    {"Go#99999999999999", "Go", "Go"},
};

TEST(TextLocalizerTest, CaptionsWithAndWithoutTheLibrary) {
    TextLocalizer without;
    TextLocalizer with;
    ASSERT_TRUE(with.LoadLanguageLibraryFrom(BinDir()));
    for (const CaptionCase& c : kCaptionCases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(with.Localized(c.caption), c.withLibrary);
        EXPECT_EQ(without.Localized(c.caption), c.withoutLibrary);
    }
    EXPECT_EQ(with.GetText(53), "About");
    EXPECT_EQ(without.GetText(53), "");
}

// Every caption of the templates that names a language text has one, the template's own text
// unless the pair is one where the library words the caption otherwise. So a caption changed in
// one place only, or naming a text the library lacks, shows.
TEST(TextLocalizerTest, EveryCaptionWithAnIdHasTheLibrarysTextOfTheSameWording) {
    struct Wording {
        std::string_view caption;
        std::string_view text;
    };
    // The template's caption is what the window shows without the library.
    const Wording kOtherWordings[] = {
        {"Min Client Version#22", "Min client version"},
        {"Max Client Version#23", "Max client version"},
        {"Clear logfile on startup#25", "Clear logfile at server-startup"},
        {"Store/search files by keyword (faster).#26", "Store/search files by keyword (faster). "},
        {"Chat rooms#27", "Chatrooms"},
        {"Files shared#34", "Number of files"},
        {"Server uptime#35", "Server's uptime"},
        {"Phonebook entry to dial#37", "Phonebookentry to dial"},
        {"for eTolvar server V 16.38 only#41", "for eTolvar Server V 16.4x"},
        {"For the lastest Version of Tolvar Control go to#42",
         "For the lastest version of Tolvar Control go to"},
        {"More information about eTolvar is available at#43",
         "More information about eTolvar2000 ist available at"},
        {"Send the following message to all connected clients:#45",
         "Send the following message to all clients:"},
        {"Stopping server...#47", "Stopping Server..."},
    };
    TextLocalizer with;
    ASSERT_TRUE(with.LoadLanguageLibraryFrom(BinDir()));
    for (const DialogTemplate* dialog : AllDialogTemplates()) {
        for (const ControlTemplate& control : dialog->controls) {
            const std::size_t hash = control.caption.find('#');
            if (hash == std::string_view::npos) {
                continue;
            }
            SCOPED_TRACE(std::to_string(dialog->id) + ": " + std::string(control.caption));
            std::string_view expected = control.caption.substr(0, hash);
            for (const Wording& other : kOtherWordings) {
                if (other.caption == control.caption) {
                    expected = other.text;
                }
            }
            EXPECT_EQ(with.Localized(std::string(control.caption)), expected);
            EXPECT_NE(with.GetText(std::stoi(std::string(control.caption.substr(hash + 1)))), "");
        }
    }
}

TEST(TextLocalizerTest, LoadsOnlyFromTheProgramsOwnDirectory) {
    // A library planted in the current directory is never opened: not through a relative
    // directory, and not by the program's own load, which takes the one beside the executable
    // (the test program's bin/). The planted one lacks the export, so loading it would fail.
    TempDir planted;
    std::filesystem::copy_file(std::string(TOLVAR_NO_ENTRY_DIR) + "/Vocabin.so",
                               planted.File("Vocabin.so"));
    test::CurrentDir inPlanted(planted.Path());
    TextLocalizer localizer;
    SettingsStore settings;
    ASSERT_TRUE(localizer.LoadLanguageLibrary(settings));
    EXPECT_EQ(localizer.GetText(16), "Start");

    TempDir realCopy;
    std::filesystem::copy_file(BinDir() + "/Vocabin.so", realCopy.File("Vocabin.so"));
    test::CurrentDir inRealCopy(realCopy.Path());
    for (const char* relative : {"", ".", "./"}) {
        TextLocalizer fromRelative;
        EXPECT_FALSE(fromRelative.LoadLanguageLibraryFrom(relative)) << relative;
    }
}

TEST(TextLocalizerTest, MissingLibraryOrMissingExportLeavesItUnloaded) {
    TempDir empty;
    TextLocalizer missing;
    EXPECT_FALSE(missing.LoadLanguageLibraryFrom(empty.Path()));
    EXPECT_EQ(missing.GetText(16), "");

    const std::string path = std::string(TOLVAR_NO_ENTRY_DIR) + "/Vocabin.so";
    ASSERT_TRUE(test::FileExists(path));
    TextLocalizer lacking;
    EXPECT_FALSE(lacking.LoadLanguageLibraryFrom(TOLVAR_NO_ENTRY_DIR));
    EXPECT_FALSE(lacking.IsLoaded());
    EXPECT_EQ(lacking.Localized("Start#16"), "Start");
    // Unloaded again: asking for it without loading finds nothing in the process.
    void* stillThere = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(stillThere, nullptr);
    if (stillThere != nullptr) {
        dlclose(stillThere);
    }
}

using K = ControlKind;
constexpr int kIdFirst = 1040;
constexpr ControlTemplate kWalkControls[] = {
    {kIdStatic, K::kText, "Before#16", 5, 5, 60, 8},
    {kIdFirst, K::kText, "First#48", 5, 15, 60, 8},
    {kIdStatic, K::kText, "Label#49", 5, 25, 60, 8},
    {1041, K::kEdit, "Field#50", 5, 35, 60, 12},
    {1042, K::kPushButton, "Go#16", 5, 50, 50, 14},
    {1043, K::kCheckBox, "Check#30", 5, 65, 60, 10},
    {1044, K::kGroupBox, "Group#31", 70, 5, 60, 40},
    {1045, K::kComboBox, "Combo#32", 70, 50, 60, 40},
    {1046, K::kPushButton, "Plain", 70, 65, 50, 14},
    {0, K::kText, "Last#51", 5, 80, 60, 8},
    {1047, K::kText, "After#52", 5, 90, 60, 8},
};
constexpr DialogTemplate kWalkDialog = {
    900, "Walk", 140, 110, dialog_style::kPopup | dialog_style::kCaption, kWalkControls};

std::vector<std::string> TextsAfterWalk(const TextLocalizer& localizer, int firstId) {
    DialogBase dialog(kWalkDialog);
    dialog.Create();
    localizer.LocalizeControls(&dialog, firstId);
    std::vector<std::string> texts;
    for (const ControlTemplate& control : kWalkControls) {
        if (control.id != kIdStatic) {
            texts.push_back(dialog.ItemText(control.id));
        }
    }
    // The two plain labels, by their place in the template.
    const std::vector<QWidget*> controls = TemplateControls(&dialog);
    texts.push_back(ControlText(controls.at(0)));
    texts.push_back(ControlText(controls.at(2)));
    return texts;
}

TEST(TextLocalizerTest, WalkStartsAtTheFirstIdReachesLaterSiblingsAndStopsAfterIdZero) {
    TextLocalizer with;
    ASSERT_TRUE(with.LoadLanguageLibraryFrom(BinDir()));
    // First, Field, Go, Check, Group, Combo, Plain, Last, After; then Before and Label.
    EXPECT_EQ(TextsAfterWalk(with, kIdFirst),
              (std::vector<std::string>{"Server", "Clients", "Start", "Refresh", "Known servers",
                                        "working only", "Plain", "Known servers", "After#52",
                                        "Before#16", "Advanced Server"}));
    TextLocalizer without;
    EXPECT_EQ(TextsAfterWalk(without, kIdFirst),
              (std::vector<std::string>{"First", "Field", "Go", "Check", "Group", "Combo", "Plain",
                                        "Last", "After#52", "Before#16", "Label"}));
    // A first id the dialog does not have localizes nothing.
    EXPECT_EQ(TextsAfterWalk(with, 4711)[0], "First#48");
    with.LocalizeControls(nullptr, kIdFirst);
}

TEST(TextLocalizerTest, LocalizedCaptionsAlsoNameTheControls) {
    TextLocalizer with;
    ASSERT_TRUE(with.LoadLanguageLibraryFrom(BinDir()));
    DialogBase dialog(kWalkDialog);
    dialog.Create();
    with.LocalizeControls(&dialog, kIdFirst);
    EXPECT_EQ(dialog.Item(1042)->accessibleName(), QStringLiteral("Start"));
}

TEST(TextLocalizerTest, DialogCaptionComesFromTheLibraryAndIsEmptyWithoutIt) {
    TextLocalizer with;
    ASSERT_TRUE(with.LoadLanguageLibraryFrom(BinDir()));
    TextLocalizer without;
    for (const TextLocalizer* localizer : {&with, &without}) {
        DialogBase dialog(SendMessageDialogTemplate());
        dialog.Create();
        localizer->SetWindowCaption(&dialog, 46);
        EXPECT_EQ(ToStdString(dialog.windowTitle()), localizer == &with ? "Send message" : "");
    }
}

}  // namespace
}  // namespace tolvar
