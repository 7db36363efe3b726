// Detect, Stay connected and the address watch on the Server page in the main window, against
// the stand-in server, the HTTP stand-in as the detection page, and recorded routes where the
// machine's own cannot be bent. The watch's own rules are tested on their own in tests/control;
// here the page wires it to its address box, its saves, its boxes and the server's start.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <array>
#include <memory>
#include <string>

#include "HttpSimChild.h"
#include "QuietPages.h"
#include "ShellFixture.h"
#include "config/BasicSettings.h"
#include "config/IniFile.h"
#include "fixtures/Files.h"
#include "fixtures/OrdinaryUser.h"
#include "fixtures/WidgetTestSupport.h"
#include "netenv/AddressCheckInterval.h"
#include "platform/RecordingPresenter.h"
#include "shell/MainDialog.h"
#include "shell/ServerPage.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/ServerPageIds.h"

namespace tolvar {
namespace {

using test::IniValue;

using namespace server_page;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A detection page that answers `address`, reached through a gateway.
class PageSays : public DetectionBackEnds {
  public:
    explicit PageSays(std::string address) : address_(std::move(address)) {}
    bool LookUpRoute(const Ipv4Bytes&, RouteReply& reply) override {
        reply.gateway = Ipv4Bytes{192, 0, 2, 1};
        return true;
    }
    bool ReadInterfaces(std::vector<InterfaceEntry>&) override { return false; }
    void AskPage(const std::string&, PageDone done) override { done({true, 200, address_}); }

  private:
    std::string address_;
};

class AddressWatchTest : public ::testing::Test {
  protected:
    AddressWatchTest() {
        EXPECT_EQ(::symlink(test::SimDir::SimPath().c_str(), sim_.Dir().File(kSim).c_str()), 0);
    }
    ~AddressWatchTest() override { AddressCheckInterval() = kInitialAddressCheckInterval; }

    // "tolvar.ini" with the stand-in's options, the page's settings and the detection page.
    void Settings(const std::string& serverAndControl, const std::string& detectionUrl) {
        sim_.SimOptions(serverAndControl + "detectionUrl=" + detectionUrl + "\n");
    }
    MainDialog& Window() {
        if (!window_) {
            window_ = std::make_unique<MainDialog>(
                serverExe_,
                test::WithQuietPages(0, [](const PageContext& context, QWidget* parent) {
                    return new ServerPage(context, parent);
                }));
            window_->Create();
            EXPECT_TRUE(test::ShowActive(*window_));
        }
        return *window_;
    }
    ServerPage& Page() { return *static_cast<ServerPage*>(Window().Page(0)); }
    void Click(int id) { QTest::mouseClick(Page().ItemAs<QAbstractButton>(id), Qt::LeftButton); }
    bool WaitIdle() {
        return QTest::qWaitFor([this] { return !Page().Watcher().Busy(); }, 15000);
    }
    // The stand-in's report of its start, once it is ready.
    std::string StartReport() {
        std::string output;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                output = Window().Session().CollectedOutput();
                return output.find(" ready\n") != std::string::npos;
            },
            15000));
        return output;
    }

    static constexpr char kSim[] = "eserver-sim";
    test::SimDir sim_;
    RecordingPresenter boxes_;
    ServerExePath serverExe_{kSim};
    std::unique_ptr<MainDialog> window_;
};

TEST_F(AddressWatchTest, DetectFillsTheBoxFromTheDetectionPageAndWritesNothing) {
    test::HttpSimChild page(test::BinDir() + "/http-sim", {"--detect-body", "198.51.100.9\r\n"});
    ASSERT_TRUE(page.Started());
    Settings("[server]\nthisIP=192.0.2.44\n[Control]\n", page.Url("/detectip.php"));
    EXPECT_EQ(Page().ItemText(kIdLocalIp), "192.0.2.44");
    Click(kIdDetect);
    EXPECT_TRUE(Page().Watcher().Busy());
    Click(kIdDetect);  // a second click while the first runs asks nothing more
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Page().ItemText(kIdLocalIp), "198.51.100.9");
    EXPECT_EQ(IniValue("server", "thisIP"), "192.0.2.44");
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(AddressWatchTest, TickingStayConnectedDetectsAtOnce) {
    test::HttpSimChild page(test::BinDir() + "/http-sim", {"--detect-body", "198.51.100.9"});
    ASSERT_TRUE(page.Started());
    Settings("[server]\nthisIP=192.0.2.44\n[Control]\nstay=0\n", page.Url("/detectip.php"));
    EXPECT_FALSE(Page().Watcher().Busy());
    Click(kIdStayConnected);
    EXPECT_TRUE(Page().Watcher().Busy());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Page().ItemText(kIdLocalIp), "198.51.100.9");
    EXPECT_EQ(AddressCheckInterval(), kPageAddressCheckInterval);
}

TEST_F(AddressWatchTest, ANewAddressIsWrittenAndTheServerRestartedWithIt) {
    test::HttpSimChild page(test::BinDir() + "/http-sim", {"--detect-body", "198.51.100.9"});
    ASSERT_TRUE(page.Started());
    Settings("[server]\nthisIP=192.0.2.44\n[Control]\nstay=1\n", page.Url("/detectip.php"));
    ASSERT_TRUE(WaitIdle());
    // The server runs under another address than the page reports.
    Page().SetItemText(kIdLocalIp, "192.0.2.44");
    AddressCheckInterval() = 50;
    Click(kIdStart);
    ASSERT_THAT(StartReport(), HasSubstr("config: thisIP=192.0.2.44\n"));

    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            const std::string output = Window().Session().CollectedOutput();
            return output.find("config: thisIP=198.51.100.9\n") != std::string::npos &&
                   output.find(" ready\n") != std::string::npos;
        },
        15000));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(sim_.Received(), "quit\n");  // the first run was stopped
    EXPECT_EQ(IniValue("server", "thisIP"), "198.51.100.9");
    EXPECT_EQ(Page().ItemText(kIdLocalIp), "198.51.100.9");
    EXPECT_TRUE(Window().Session().IsRunning());
    EXPECT_TRUE(Page().Watcher().Armed());
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// The operator's file, which this user may write but not read: neither the start nor the new
// address replaces it with a file of the page's keys alone, and the reason is told once.
TEST_F(AddressWatchTest, ANewAddressLeavesAFileThisUserCannotReadAsItIs) {
    Settings("[server]\nthisIP=192.0.2.44\nname=Operator's\n[Control]\nstay=0\n",
             "http://127.0.0.1:1/detectip.php");
    Page().Watcher().UseDetectionBackEnds(std::make_unique<PageSays>("198.51.100.9"));
    Click(kIdStayConnected);
    ASSERT_TRUE(WaitIdle());
    Page().SetItemText(kIdLocalIp, "192.0.2.44");
    const std::string content = test::ReadFile("tolvar.ini");
    ASSERT_TRUE(test::GiveToOrdinaryUser(sim_.Dir().Path()));
    ASSERT_TRUE(test::GiveToOrdinaryUser("tolvar.ini"));
    ASSERT_EQ(::chmod("tolvar.ini", 0200), 0);
    {
        test::AsOrdinaryUser user;
        ASSERT_TRUE(user.Ok());
        AddressCheckInterval() = 50;
        Click(kIdStart);
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return Page().ItemText(kIdLocalIp) == "198.51.100.9" && !Page().Watcher().Busy();
            },
            15000));
        Window().ShowPage(1);  // the page's save on the switch, told already
        Page().StopServer();
    }
    ASSERT_EQ(::chmod("tolvar.ini", 0600), 0);
    EXPECT_EQ(test::ReadFile("tolvar.ini"), content);
    EXPECT_THAT(boxes_.Texts(), ElementsAre("tolvar.ini cannot be read, so the settings were not "
                                            "saved. Check the file's permissions."));
}

}  // namespace
}  // namespace tolvar
