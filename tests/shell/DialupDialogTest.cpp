// The dial-up dialog through its real modal run, with fake dial tools on PATH: the list, the
// preselection of the stored entry, and what OK and Cancel leave in "tolvar.ini".
#include "shell/DialupDialog.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FakeDialTools.h"
#include "ModalScript.h"
#include "config/BasicSettings.h"
#include "config/IniFile.h"
#include "fixtures/Files.h"
#include "fixtures/OrdinaryUser.h"
#include "fixtures/TempDir.h"
#include "platform/RecordingPresenter.h"
#include "shell/resources/DialupDialogIds.h"

namespace tolvar {
namespace {

using namespace dialup_dialog;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

struct Shown {
    std::vector<std::string> items;
    int selected = -2;
    bool enabled = false;
};

class DialupDialogTest : public ::testing::Test {
  protected:
    // Runs the dialog until its phonebook is in, notes what it shows, then ends it with
    // `button`, clicked as the unprivileged user when `asOrdinaryUser` (after `asThatUser` ran as
    // that user); returns what was shown.
    Shown Run(int button, bool asOrdinaryUser = false,
              const std::function<void()>& asThatUser = {}) {
        SettingsStore settings(ini_);
        DialupDialog dialog(settings);
        Shown shown;
        test::ModalScript script;
        script.Then(
            "phonebook read", [&dialog] { return dialog.IsCreated() && !dialog.Reading(); },
            [&] {
                for (int i = 0; i < dialog.ComboCount(kIdEntries); ++i) {
                    shown.items.push_back(dialog.ComboItem(kIdEntries, i));
                }
                shown.selected = dialog.ComboSelection(kIdEntries);
                shown.enabled = dialog.IsItemEnabled(kIdEntries);
                std::optional<test::AsOrdinaryUser> user;
                if (asOrdinaryUser) {
                    user.emplace();
                    ASSERT_TRUE(user->Ok());
                    if (asThatUser) {
                        asThatUser();
                    }
                }
                QTest::mouseClick(dialog.ItemAs<QAbstractButton>(button), Qt::LeftButton);
            });
        script.Start(15000, [&dialog] { dialog.EndDialog(kIdCancel); });
        EXPECT_EQ(dialog.DoModal(), button);
        EXPECT_TRUE(script.Done()) << script.Waiting();
        return shown;
    }
    std::string Stored() {
        IniFile ini(ini_);
        return ini.Load() ? ini.GetString("Control", "Entry", "<missing>") : "<no file>";
    }

    test::TempDir dir_;
    std::string ini_ = dir_.File("tolvar.ini");
    test::FakeDialTools tools_;
    RecordingPresenter boxes_;
};

TEST_F(DialupDialogTest, ListsTheDialupEntriesAndPreselectsTheStoredOneByPrefix) {
    tools_.Nmcli("Mobile Net:gsm\nLAN:802-3-ethernet\nHome DSL:pppoe\n");
    struct Case {
        const char* ini;
        int selected;
    };
    const Case cases[] = {
        {"[Control]\nEntry=Home DSL\n", 2},
        {"[Control]\nEntry=home\n", 2},  // a prefix, without regard to case
        {"[Control]\nEntry=No automatic redial\n", 0},
        {"", 0},  // nothing stored reads as "No automatic redial"
        {"[Control]\nEntry=Gone\n", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        test::WriteFile(ini_, c.ini);
        const Shown shown = Run(kIdCancel);
        EXPECT_THAT(shown.items, ElementsAre("No automatic redial", "Mobile Net", "Home DSL"));
        EXPECT_EQ(shown.selected, c.selected);
        EXPECT_TRUE(shown.enabled);
        EXPECT_EQ(test::ReadFile(ini_), c.ini);  // Cancel writes nothing
    }
}

TEST_F(DialupDialogTest, OkStoresTheSelectedEntry) {
    tools_.Nmcli("Mobile Net:gsm\nHome DSL:pppoe\n");
    test::WriteFile(ini_, "[server]\nname=kept\n[Control]\nEntry=Mob\n");
    Run(kIdOk);
    EXPECT_EQ(Stored(), "Mobile Net");
    IniFile ini(ini_);
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.GetString("server", "name", ""), "kept");
}

// The operator's file, which this user may write but not read: OK does not replace it with a
// file of the one key, and says why.
TEST_F(DialupDialogTest, OkLeavesAFileThisUserCannotReadAsItIs) {
    tools_.Nmcli("Mobile Net:gsm\n");
    const std::string content = "[server]\nname=kept\n[Control]\nEntry=Mob\n";
    test::WriteFile(ini_, content);
    ASSERT_TRUE(test::GiveToOrdinaryUser(dir_.Path()));
    ASSERT_TRUE(test::GiveToOrdinaryUser(ini_));
    // Taken away while the dialog is open, as the operator could.
    Run(kIdOk, true, [this] { ASSERT_EQ(::chmod(ini_.c_str(), 0200), 0); });
    ASSERT_EQ(::chmod(ini_.c_str(), 0600), 0);
    EXPECT_EQ(test::ReadFile(ini_), content);
    EXPECT_THAT(boxes_.Texts(), ElementsAre("tolvar.ini cannot be read, so the settings were not "
                                            "saved. Check the file's permissions."));
}

TEST_F(DialupDialogTest, WithoutAPhonebookTheListIsDisabledAndOkStoresNoEntry) {
    test::WriteFile(ini_, "[Control]\nEntry=Mobile Net\n");
    const Shown shown = Run(kIdOk);
    EXPECT_FALSE(shown.enabled);
    EXPECT_EQ(shown.selected, -1);
    EXPECT_EQ(Stored(), "");
    EXPECT_TRUE(boxes_.Texts().empty());
}

}  // namespace
}  // namespace tolvar
