// Every part of the program that saves "tolvar.ini", each with a change to write, after the file
// has become one that cannot be read: a folder in its place, or a file this user may write but
// not read. The store refuses them all, so none writes, and each says why.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "FakeDialTools.h"
#include "ModalScript.h"
#include "ShellFixture.h"
#include "fixtures/Files.h"
#include "fixtures/OrdinaryUser.h"
#include "fixtures/WidgetTestSupport.h"
#include "netenv/AddressCheckInterval.h"
#include "netenv/DetectionBackEnds.h"
#include "platform/RecordingPresenter.h"
#include "shell/DialupDialog.h"
#include "shell/MainDialog.h"
#include "shell/ServerPage.h"
#include "shell/resources/AdvancedPageIds.h"
#include "shell/resources/ConsolePageIds.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/DialupDialogIds.h"
#include "shell/resources/ServerPageIds.h"

namespace tolvar {
namespace {

using namespace server_page;

constexpr char kUnreadableText[] =
    "tolvar.ini cannot be read, so the settings were not saved. Check the file's permissions.";
constexpr char kConsoleNotSavedText[] = "Unable to save the setting to tolvar.ini.";
constexpr char kContent[] =
    "[server]\r\nname=operator's\r\nthisIP=192.0.2.44\r\n[Control]\r\n"
    "stay=0\r\n";

// A detection page that answers another address than the file's.
class NewAddress : public DetectionBackEnds {
  public:
    bool LookUpRoute(const Ipv4Bytes&, RouteReply& reply) override {
        reply.gateway = Ipv4Bytes{192, 0, 2, 1};
        return true;
    }
    bool ReadInterfaces(std::vector<InterfaceEntry>&) override { return false; }
    void AskPage(const std::string&, PageDone done) override { done({true, 200, "198.51.100.9"}); }
};

// How the file comes to be one that cannot be read.
enum class Unreadable { kFolder, kNoReadPermission };

class SettingsRefusalTest : public ::testing::Test {
  public:
    SettingsRefusalTest() {
        EXPECT_EQ(::symlink(test::SimDir::SimPath().c_str(), sim_.Dir().File(kSim).c_str()), 0);
    }
    ~SettingsRefusalTest() override { AddressCheckInterval() = kInitialAddressCheckInterval; }

    MainDialog& Window() {
        if (!window_) {
            window_ = std::make_unique<MainDialog>(serverExe_);
            window_->Create();
            EXPECT_TRUE(test::ShowActive(*window_));
        }
        return *window_;
    }
    ServerPage& Server() { return *static_cast<ServerPage*>(Window().Page(0)); }
    static void Click(PageBase& page, int id) {
        QTest::mouseClick(page.ItemAs<QAbstractButton>(id), Qt::LeftButton);
    }
    // Changes on both pages that save, so that each save has something to write.
    void ChangeThePages() {
        Server().SetItemText(kIdName, "changed");
        Window().Page(1)->SetItemText(advanced_page::kIdHardLimit, "3000");
    }
    // Makes the file unreadable; what it returns is held while the saving part runs, which
    // then acts as the unprivileged user for a file without read permission.
    std::unique_ptr<test::AsOrdinaryUser> MakeUnreadable() {
        before_ = test::ReadFile("tolvar.ini");
        writesBefore_ = Window().Settings().FileWrites();
        if (kind_ == Unreadable::kFolder) {
            std::filesystem::remove("tolvar.ini");
            std::filesystem::create_directory("tolvar.ini");
            return nullptr;
        }
        // This user may write it, so that only the refusal keeps it as it is.
        EXPECT_TRUE(test::GiveToOrdinaryUser("."));
        EXPECT_TRUE(test::GiveToOrdinaryUser("tolvar.ini"));
        EXPECT_EQ(::chmod("tolvar.ini", 0200), 0);
        auto user = std::make_unique<test::AsOrdinaryUser>();
        EXPECT_TRUE(user->Ok());
        return user;
    }
    bool Untouched() {
        if (kind_ == Unreadable::kFolder) {
            return std::filesystem::is_directory("tolvar.ini") &&
                   std::filesystem::is_empty("tolvar.ini");
        }
        EXPECT_EQ(::chmod("tolvar.ini", 0600), 0);
        return test::ReadFile("tolvar.ini") == before_;
    }

    static constexpr char kSim[] = "eserver-sim";
    test::SimDir sim_;
    test::FakeDialTools tools_;
    RecordingPresenter boxes_;
    ServerExePath serverExe_{kSim};
    std::unique_ptr<MainDialog> window_;
    Unreadable kind_ = Unreadable::kFolder;
    std::string before_;
    int writesBefore_ = 0;
};

struct Caller {
    const char* what;
    void (*save)(SettingsRefusalTest& test);
};

const Caller kCallers[] = {
    {"a page switch",
     [](SettingsRefusalTest& test) {
         test.ChangeThePages();
         const auto user = test.MakeUnreadable();
         test.Window().ShowPage(2);
     }},
    {"Start",
     [](SettingsRefusalTest& test) {
         test.ChangeThePages();
         {
             const auto user = test.MakeUnreadable();
             test.Click(test.Server(), kIdStart);
         }
         test.Server().StopServer();
     }},
    {"closing the window",
     [](SettingsRefusalTest& test) {
         test.ChangeThePages();
         const auto user = test.MakeUnreadable();
         test.Window().RequestClose();
     }},
    {"the address watch's new address",
     [](SettingsRefusalTest& test) {
         ServerPage& page = test.Server();
         page.Watcher().UseDetectionBackEnds(std::make_unique<NewAddress>());
         AddressCheckInterval() = 3600000;
         test.Click(page, kIdStayConnected);
         ASSERT_TRUE(QTest::qWaitFor([&] { return !page.Watcher().Busy(); }, 15000));
         page.SetItemText(kIdLocalIp, "192.0.2.44");
         test.Click(page, kIdStart);
         {
             const auto user = test.MakeUnreadable();
             // The next look comes at once.
             AddressCheckInterval() = 1;
             page.Watcher().Arm();
             ASSERT_TRUE(QTest::qWaitFor(
                 [&] {
                     return page.ItemText(kIdLocalIp) == "198.51.100.9" && !page.Watcher().Busy();
                 },
                 15000));
         }
         page.StopServer();
     }},
    {"the console's restart box",
     [](SettingsRefusalTest& test) {
         test.Window().ShowPage(MainDialog::kConsolePage);
         PageBase& console = *test.Window().Page(MainDialog::kConsolePage);
         const auto user = test.MakeUnreadable();
         test.Click(console, console_page::kIdAutoRestart);
     }},
    {"the dial-up dialog's OK",
     [](SettingsRefusalTest& test) {
         DialupDialog dialog(test.Window().Settings());
         test::ModalScript script;
         script.Then(
             "phonebook read", [&] { return dialog.IsCreated() && !dialog.Reading(); },
             [&] {
                 dialog.ComboSelect(dialup_dialog::kIdEntries, 1);
                 const auto user = test.MakeUnreadable();
                 QTest::mouseClick(dialog.ItemAs<QAbstractButton>(kIdOk), Qt::LeftButton);
             });
         script.Start(15000, [&dialog] { dialog.EndDialog(kIdCancel); });
         dialog.DoModal();
         EXPECT_TRUE(script.Done()) << script.Waiting();
     }},
};

TEST_F(SettingsRefusalTest, NoPartThatSavesWritesAFileThatCannotBeRead) {
    tools_.Nmcli("Mobile Net:gsm\n");
    for (const Unreadable kind : {Unreadable::kFolder, Unreadable::kNoReadPermission}) {
        kind_ = kind;
        for (const Caller& caller : kCallers) {
            SCOPED_TRACE(std::string(caller.what) + (kind == Unreadable::kFolder
                                                         ? ", a folder in its place"
                                                         : ", a file this user may not read"));
            window_.reset();
            std::filesystem::remove_all("tolvar.ini");
            test::WriteFile("tolvar.ini", kContent);
            const std::size_t told = boxes_.Texts().size();
            Window();
            caller.save(*this);
            EXPECT_TRUE(Untouched());
            const std::vector<std::string> texts = boxes_.Texts();
            ASSERT_GT(texts.size(), told);
            for (std::size_t i = told; i < texts.size(); ++i) {
                EXPECT_THAT(texts[i], ::testing::AnyOf(kUnreadableText, kConsoleNotSavedText));
            }
            EXPECT_EQ(Window().Settings().FileWrites(), writesBefore_);
        }
    }
}

}  // namespace
}  // namespace tolvar
