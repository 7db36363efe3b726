// Each page field bound to a declared setting, in the real main window: the field shows its
// key's value, or the declared default without one; a number outside the declared range is
// refused with the declared bounds; a text the store refuses is named by its declared caption;
// and each declared caption is the one its page shows.
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "config/SettingDeclarations.h"
#include "config/SettingValue.h"
#include "fixtures/Files.h"
#include "fixtures/WidgetTestSupport.h"
#include "platform/RecordingPresenter.h"
#include "shell/MainDialog.h"
#include "shell/PageBase.h"
#include "shell/resources/AdvancedPageIds.h"
#include "shell/resources/ConsolePageIds.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/DialupDialogIds.h"
#include "shell/resources/ServerPageIds.h"

namespace tolvar {
namespace {

using namespace std::string_literals;
using namespace setting;
using ::testing::ElementsAre;

enum class Kind { kText, kNumber, kCheck };

// A field of a page, the setting it shows, a value for its key and what the field then shows.
struct Field {
    const Setting* setting;
    int page;
    int id;
    Kind kind;
    const char* stored;
    const char* shown;  // a check box: "1" ticked, "0" not
};

constexpr int kServerPage = 0;
constexpr int kAdvancedPage = 1;
// The Console page's index is known only once the window's page table is: asked at run time,
// as a copy made during static initialization may be taken before the table's is.
constexpr int kConsolePage = -1;

int PageIndex(int page) {
    return page == kConsolePage ? MainDialog::kConsolePage : page;
}

const Field kFields[] = {
    {&kName, kServerPage, server_page::kIdName, Kind::kText, "Field name", "Field name"},
    {&kDescription, kServerPage, server_page::kIdDescription, Kind::kText, "Field desc",
     "Field desc"},
    {&kPublic, kServerPage, server_page::kIdPublic, Kind::kCheck, "false", "0"},
    {&kThisIp, kServerPage, server_page::kIdLocalIp, Kind::kText, "192.0.2.55", "192.0.2.55"},
    {&kPort, kServerPage, server_page::kIdPort, Kind::kNumber, "4700", "4700"},
    {&kSeedIp, kServerPage, server_page::kIdSeedAddress, Kind::kText, "192.0.2.66", "192.0.2.66"},
    {&kSeedPort, kServerPage, server_page::kIdSeedPort, Kind::kNumber, "4800", "4800"},
    {&kMaxClients, kServerPage, server_page::kIdMaxClients, Kind::kNumber, "350", "350"},
    {&kWelcome, kServerPage, server_page::kIdWelcome, Kind::kText, "Hi", "Hi\r\n"},
    {&kMaxVersion, kAdvancedPage, advanced_page::kIdMaxClientVersion, Kind::kNumber, "5000",
     "5000"},
    {&kMinVersion, kAdvancedPage, advanced_page::kIdMinClientVersion, Kind::kNumber, "70", "70"},
    {&kLogFile, kAdvancedPage, advanced_page::kIdWriteLogFile, Kind::kCheck, "true", "1"},
    {&kClearLog, kAdvancedPage, advanced_page::kIdClearLogFile, Kind::kCheck, "true", "1"},
    {&kKeywordSearch, kAdvancedPage, advanced_page::kIdKeywordSearch, Kind::kCheck, "substring",
     "0"},
    {&kHardLimit, kAdvancedPage, advanced_page::kIdHardLimit, Kind::kNumber, "3000", "3000"},
    {&kSoftLimit, kAdvancedPage, advanced_page::kIdSoftLimit, Kind::kNumber, "2500", "2500"},
    {&kLowIdPercent, kAdvancedPage, advanced_page::kIdLowIdPercent, Kind::kNumber, "50", "50"},
    {&kZlibEnable, kAdvancedPage, advanced_page::kIdZlibEnable, Kind::kCheck, "false", "0"},
    {&kLowIdEnable, kAdvancedPage, advanced_page::kIdLowIdEnable, Kind::kCheck, "1", "1"},
    {&kZlibLevel, kAdvancedPage, advanced_page::kIdZlibLevel, Kind::kNumber, "5", "5"},
    {&kMinEVersion, kAdvancedPage, advanced_page::kIdMinEmuleVersion, Kind::kNumber, "0x30", "30"},
    {&kZlibClientsOnly, kAdvancedPage, advanced_page::kIdZlibClientsOnly, Kind::kCheck, "true",
     "1"},
    {&kAutoRestart, kConsolePage, console_page::kIdAutoRestart, Kind::kCheck, "true", "1"},
};

std::string KeyOf(const Setting& setting) {
    return setting.form == SettingForm::kLines ? LineKey(setting, 0) : setting.key;
}

class SettingFieldsTest : public ::testing::Test {
  protected:
    SettingFieldsTest() {
        EXPECT_EQ(::symlink(test::SimDir::SimPath().c_str(), sim_.Dir().File(kSim).c_str()), 0);
        std::filesystem::remove("tolvar.ini");
    }

    MainDialog& Window() {
        if (!window_) {
            window_ = std::make_unique<MainDialog>(serverExe_);
            window_->Create();
            EXPECT_TRUE(test::ShowActive(*window_));
        }
        return *window_;
    }
    std::string Shown(const Field& field) {
        const PageBase& page = *Window().Page(PageIndex(field.page));
        return field.kind == Kind::kCheck ? (page.IsChecked(field.id) ? "1" : "0")
                                          : page.ItemText(field.id);
    }
    // The page's save on a switch takes the fields over.
    std::vector<std::string> BoxesOfASwitch() {
        const std::size_t before = boxes_.Texts().size();
        Window().ShowPage(2);
        const std::vector<std::string> texts = boxes_.Texts();
        return {texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()};
    }

    static constexpr char kSim[] = "eserver-sim";
    test::SimDir sim_;
    RecordingPresenter boxes_;
    ServerExePath serverExe_{kSim};
    std::unique_ptr<MainDialog> window_;
};

TEST_F(SettingFieldsTest, EachFieldShowsItsKeysValue) {
    std::string file;
    for (const char* section : {kServer, kControl}) {
        file += "["s + section + "]\r\n";
        for (const Field& field : kFields) {
            if (field.setting->section == std::string(section)) {
                file += KeyOf(*field.setting) + "=" + field.stored + "\r\n";
            }
        }
    }
    test::WriteFile("tolvar.ini", file);
    for (const Field& field : kFields) {
        EXPECT_EQ(Shown(field), field.shown) << field.setting->name;
    }
    EXPECT_THAT(boxes_.Texts(), ::testing::IsEmpty());
}

TEST_F(SettingFieldsTest, WithoutItsKeyEachFieldShowsTheDeclaredDefault) {
    for (const Field& field : kFields) {
        const Setting& s = *field.setting;
        std::string expected;
        switch (field.kind) {
            case Kind::kCheck:
                expected = s.DefaultOn() ? "1" : "0";
                break;
            case Kind::kNumber:
                expected = std::to_string(s.DefaultInt());
                break;
            case Kind::kText:
                // The page's first save stores the default line, which the page then shows.
                expected = s.defaultText + std::string(s.form == SettingForm::kLines ? "\r\n" : "");
                break;
        }
        EXPECT_EQ(Shown(field), expected) << s.name;
    }
}

TEST_F(SettingFieldsTest, ANumberOutsideTheDeclaredRangeIsRefusedWithItsBounds) {
    Window();
    for (const Field& field : kFields) {
        const Setting& s = *field.setting;
        if (!s.range.bounded) {
            continue;
        }
        SCOPED_TRACE(s.name);
        PageBase& page = *Window().Page(PageIndex(field.page));
        const std::string message = "Please enter an integer between " +
                                    std::to_string(s.range.min) + " and " +
                                    std::to_string(s.range.max) + ".";
        std::vector<std::string> refused = {std::to_string(s.range.max + 1)};
        if (s.range.min > 0) {
            refused.push_back(std::to_string(s.range.min - 1));
        }
        if (s.range.asUnsigned) {
            refused.push_back("-1");  // compared unsigned: a very large number
        }
        for (const std::string& text : refused) {
            page.SetItemText(field.id, text);
            EXPECT_THAT(BoxesOfASwitch(), ElementsAre(message)) << text;
            page.SetItemText(field.id, std::to_string(s.range.max));
            EXPECT_THAT(BoxesOfASwitch(), ::testing::IsEmpty());
        }
    }
}

TEST_F(SettingFieldsTest, ARefusedTextIsNamedByTheDeclaredCaption) {
    Window();
    for (const Field& field : kFields) {
        const Setting& s = *field.setting;
        if (!s.RefusesLineBreaks()) {
            continue;
        }
        SCOPED_TRACE(s.name);
        PageBase& page = *Window().Page(PageIndex(field.page));
        page.SetItemText(field.id, "one\0two"s);
        EXPECT_THAT(BoxesOfASwitch(),
                    ElementsAre("These values hold a line break or a NUL character and were not "
                                "saved to tolvar.ini: "s +
                                s.caption + "."));
        page.SetItemText(field.id, "one");
        EXPECT_THAT(BoxesOfASwitch(), ::testing::IsEmpty());
    }
}

// The caption a setting is named by is the one its page shows, with its language string id.
TEST(SettingCaptionsTest, EachDeclaredCaptionIsOnItsPage) {
    const DialogTemplate* dialogs[] = {&ServerPageTemplate(), &AdvancedPageTemplate(),
                                       &ConsolePageTemplate(), &DialupDialogTemplate()};
    for (const Setting* setting : AllSettings()) {
        if (setting->caption == nullptr) {
            continue;
        }
        const std::string caption =
            setting->caption +
            (setting->captionId != 0 ? "#" + std::to_string(setting->captionId) : "");
        bool found = false;
        for (const DialogTemplate* dialog : dialogs) {
            for (const ControlTemplate& control : dialog->controls) {
                found = found || control.caption == caption || control.name == setting->caption;
            }
        }
        EXPECT_TRUE(found) << setting->name << ": " << caption;
    }
}

}  // namespace
}  // namespace tolvar
