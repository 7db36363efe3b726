// eserver with its address watch, without a window, against the stand-in server and recorded
// page answers: which starts arm the watch, which ends disarm it, and how a new address
// restarts the server.
#include "control/ServerControl.h"

#include <signal.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "fixtures/Files.h"
#include "netenv/AddressCheckInterval.h"

namespace tolvar {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A detection page behind a gateway that answers `address`.
class PageSays : public DetectionBackEnds {
  public:
    explicit PageSays(std::string address) : address_(std::move(address)) {}
    bool LookUpRoute(const Ipv4Bytes&, RouteReply& reply) override {
        reply.gateway = Ipv4Bytes{192, 0, 2, 1};
        return true;
    }
    bool ReadInterfaces(std::vector<InterfaceEntry>&) override { return false; }
    void AskPage(const std::string&, PageDone done) override {
        ++asked;
        done({true, 200, address_});
    }

    int asked = 0;

  private:
    std::string address_;
};

class ServerControlTest : public test::ControlFixture {
  protected:
    ServerControlTest() {
        sessionUi_.onStateChanged = [this] { control_.Runner().OnServerStateChanged(); };
    }
    ~ServerControlTest() override {
        sessionUi_.onStateChanged = nullptr;
        AddressCheckInterval() = kInitialAddressCheckInterval;
    }

    ServerControl::Hooks Hooks() {
        ServerControl::Hooks hooks;
        // As the page saves: the address it shows is the one the server reads.
        hooks.saveSettings = [this] { WriteAddress(); };
        hooks.switched = [this](bool started) { switches_.push_back(started); };
        hooks.endTold = [](const std::string&) {};
        hooks.leave = [this] { left_ = true; };
        hooks.stayConnected = [this] { return stay_; };
        hooks.shownAddress = [this] { return shown_; };
        hooks.showAddress = [this](const std::string& address) { shown_ = address; };
        hooks.takeAddress = [this](const std::string& address) {
            shown_ = address;
            WriteAddress();
        };
        return hooks;
    }
    void WriteAddress() { SimOptions("[server]\nthisIP=" + shown_ + "\n"); }
    PageSays& Use(const std::string& address) {
        auto page = std::make_unique<PageSays>(address);
        PageSays& kept = *page;
        control_.Watcher().UseDetectionBackEnds(std::move(page));
        return kept;
    }

    bool stay_ = true;
    std::string shown_ = "192.0.2.44";
    std::vector<bool> switches_;
    bool left_ = false;
    ServerControl control_{session_.get(), executable_, settings_, ui_, Hooks()};
};

TEST_F(ServerControlTest, ANewAddressStopsTheServerAndStartsItAgainUnderIt) {
    PageSays& page = Use("198.51.100.9");
    AddressCheckInterval() = 50;
    control_.Runner().OperatorStart();
    EXPECT_TRUE(control_.Watcher().Armed());
    ASSERT_THAT(StartReport(), HasSubstr("config: thisIP=192.0.2.44\n"));

    ASSERT_TRUE(WaitFor([&] {
        const std::string output = session_->CollectedOutput();
        return output.find("config: thisIP=198.51.100.9\n") != std::string::npos &&
               output.find(" ready\n") != std::string::npos && !control_.Watcher().Busy();
    }));
    EXPECT_EQ(page.asked, 1);
    // The first run was asked to quit, and the restart is no operator's Stop: the server is
    // shown as started throughout, and the restart armed the watch again.
    EXPECT_EQ(Received(), "quit\n");
    EXPECT_EQ(switches_, std::vector<bool>({true, true}));
    EXPECT_TRUE(session_->IsRunning());
    EXPECT_TRUE(control_.Watcher().Armed());
    EXPECT_EQ(shown_, "198.51.100.9");
    EXPECT_THAT(ui_.messages, IsEmpty());
}

TEST_F(ServerControlTest, TheWatchRunsWithStayConnectedFromEachStartUntilTheServerStopsOrEnds) {
    Use("192.0.2.44");
    stay_ = false;
    control_.Runner().Start();
    EXPECT_FALSE(control_.Watcher().Armed());
    control_.Runner().Stop();

    stay_ = true;
    control_.Runner().Start();
    EXPECT_TRUE(control_.Watcher().Armed());
    // Clearing Stay connected alone leaves the watch running.
    stay_ = false;
    EXPECT_TRUE(control_.Watcher().Armed());
    control_.Runner().Stop();
    EXPECT_FALSE(control_.Watcher().Armed());

    // An end nobody asked for disarms it too.
    stay_ = true;
    const std::uint64_t before = session_->Log().LastNumber();
    control_.Runner().Start();
    const pid_t pid = ReadySimPid(before);
    ASSERT_GT(pid, 0);
    kill(pid, SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return !control_.Watcher().Armed(); }));
    EXPECT_EQ(switches_.back(), false);

    // And so does Exit.
    control_.Runner().Start();
    EXPECT_TRUE(control_.Watcher().Armed());
    control_.Runner().Leave();
    EXPECT_FALSE(control_.Watcher().Armed());
    EXPECT_TRUE(left_);
}

}  // namespace
}  // namespace tolvar
