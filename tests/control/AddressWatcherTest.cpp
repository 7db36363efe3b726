// Detect and the address watch without a window: recorded routes and page answers where the
// machine's own cannot be bent, an unreachable page on 127.0.0.1, and fake dial tools on PATH.
// What a look stops, takes, starts and dials, and what it tells.
#include "control/AddressWatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "FakeDialTools.h"
#include "fixtures/Files.h"
#include "netenv/AddressCheckInterval.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A machine without a route to the detection host.
class NoRoute : public DetectionBackEnds {
  public:
    bool LookUpRoute(const Ipv4Bytes&, RouteReply&) override { return false; }
    bool ReadInterfaces(std::vector<InterfaceEntry>&) override { return false; }
    void AskPage(const std::string&, PageDone) override { ADD_FAILURE() << "page asked"; }
};

// A detection page behind a gateway. It answers `address` at once, or, without one, holds
// the answer until the test gives it.
class PageSays : public DetectionBackEnds {
  public:
    explicit PageSays(std::string address = "") : address_(std::move(address)) {}
    bool LookUpRoute(const Ipv4Bytes&, RouteReply& reply) override {
        reply.gateway = Ipv4Bytes{192, 0, 2, 1};
        return true;
    }
    bool ReadInterfaces(std::vector<InterfaceEntry>&) override { return false; }
    void AskPage(const std::string&, PageDone done) override {
        ++asked;
        if (address_.empty()) {
            held = std::move(done);
        } else {
            done({true, 200, address_});
        }
    }

    int asked = 0;
    PageDone held;

  private:
    std::string address_;
};

class AddressWatcherTest : public test::ControlFixture {
  protected:
    ~AddressWatcherTest() override { AddressCheckInterval() = kInitialAddressCheckInterval; }

    AddressWatcher::Steps Steps() {
        AddressWatcher::Steps steps;
        steps.shownAddress = [this] { return shown_; };
        steps.showAddress = [this](const std::string& address) {
            events_.push_back("show " + address);
        };
        steps.takeAddress = [this](const std::string& address) {
            events_.push_back("take " + address);
        };
        steps.stopServer = [this] { events_.push_back("stop"); };
        steps.startServer = [this] { events_.push_back("start"); };
        return steps;
    }
    // Puts `backEnds` under the detection and returns it.
    template <class BackEnds>
    BackEnds& Use(std::unique_ptr<BackEnds> backEnds) {
        BackEnds& kept = *backEnds;
        watcher_.UseDetectionBackEnds(std::move(backEnds));
        return kept;
    }

    std::string shown_ = "192.0.2.44";
    std::vector<std::string> events_;
    AddressWatcher watcher_{settings_, ui_, Steps()};
};

TEST_F(AddressWatcherTest, DetectShowsTheAddressOneDetectionAtATimeAndWritesNothing) {
    const std::string before = test::ReadFile(kIniPath);
    PageSays& page = Use(std::make_unique<PageSays>());
    EXPECT_TRUE(watcher_.Detect());
    EXPECT_TRUE(watcher_.Busy());
    EXPECT_TRUE(ui_.Waiting());
    EXPECT_FALSE(watcher_.Detect());  // a second click while the first runs asks nothing more
    ASSERT_EQ(page.asked, 1);
    page.held({true, 200, "198.51.100.9\r\n"});
    EXPECT_FALSE(watcher_.Busy());
    EXPECT_FALSE(ui_.Waiting());
    EXPECT_THAT(events_, ElementsAre("show 198.51.100.9"));
    EXPECT_THAT(ui_.messages, IsEmpty());
    EXPECT_EQ(test::ReadFile(kIniPath), before);
    EXPECT_EQ(AddressCheckInterval(), kPageAddressCheckInterval);
}

TEST_F(AddressWatcherTest, DetectTellsAnUnreachablePageAndWithoutARouteWarns) {
    SimOptions("[Control]\ndetectionUrl=http://127.0.0.1:1/detectip.php\n");
    ASSERT_TRUE(watcher_.Detect());
    ASSERT_TRUE(WaitFor([&] { return !watcher_.Busy(); }));
    // The detection host is this machine: the next hop stands in for the missing answer.
    EXPECT_THAT(ui_.messages, ElementsAre("program: Unable to reach the host http://127.0.0.1:1"));
    EXPECT_THAT(events_, ElementsAre("show 127.0.0.1"));

    ui_.messages.clear();
    events_.clear();
    Use(std::make_unique<NoRoute>());
    ASSERT_TRUE(watcher_.Detect());
    ASSERT_TRUE(WaitFor([&] { return !watcher_.Busy(); }));
    EXPECT_THAT(ui_.messages, ElementsAre("program: No public IP detected!"));
    EXPECT_THAT(events_, IsEmpty());
}

TEST_F(AddressWatcherTest, ALookKeepsTheSameAddressAndRestartsUnderANewOne) {
    struct Case {
        const char* detected;
        std::vector<std::string> events;
        bool armedAfter;  // a restart leaves the arming to the start
    };
    const Case cases[] = {
        {"192.0.2.44", {}, true},
        {"198.51.100.9", {"stop", "take 198.51.100.9", "start"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detected);
        events_.clear();
        PageSays& page = Use(std::make_unique<PageSays>(c.detected));
        AddressCheckInterval() = 50;
        watcher_.Arm();
        EXPECT_TRUE(watcher_.Armed());
        ASSERT_TRUE(WaitFor([&] { return page.asked == 1 && !watcher_.Busy(); }));
        EXPECT_EQ(events_, c.events);
        EXPECT_EQ(watcher_.Armed(), c.armedAfter);
        // The page was asked, so the next look comes in five minutes.
        EXPECT_EQ(AddressCheckInterval(), kPageAddressCheckInterval);
        watcher_.Stop();
        EXPECT_FALSE(watcher_.Armed());
    }
    EXPECT_THAT(ui_.messages, IsEmpty());
}

TEST_F(AddressWatcherTest, ALostRouteRedialsTellsTheFailureStopsTheServerAndWatchesOn) {
    test::FakeDialTools tools;
    tools.Nmcli("Mobile Net:gsm\n", 0, "Error: no modem found.", 4);
    SimOptions("[Control]\nEntry=Mobile Net\n");
    Use(std::make_unique<NoRoute>());
    // Without a route the period stays as it was: after the failure the next look is put far
    // off, so that exactly one look is seen.
    ui_.onMessage = [](const std::string&) { AddressCheckInterval() = 600000; };
    AddressCheckInterval() = 50;
    watcher_.Arm();
    ASSERT_TRUE(WaitFor([&] { return !events_.empty() && !watcher_.Busy(); }));
    EXPECT_THAT(events_, ElementsAre("stop"));
    EXPECT_THAT(ui_.messages, ElementsAre("program: Dial up error: Error: no modem found."));
    EXPECT_THAT(tools.Arguments("nmcli"), HasSubstr("connection\nup\nid\nMobile Net\n--\n"));
    EXPECT_TRUE(watcher_.Armed());
    // Detect, dial, detect again: each with the wait shown, none of it left showing.
    EXPECT_EQ(ui_.waitsBegun, 3);
    EXPECT_FALSE(ui_.Waiting());
}

TEST_F(AddressWatcherTest, StopEndsALookOnItsWaySoItStartsNothing) {
    PageSays& page = Use(std::make_unique<PageSays>());
    AddressCheckInterval() = 10;
    watcher_.Arm();
    ASSERT_TRUE(WaitFor([&] { return page.asked == 1; }));
    EXPECT_TRUE(watcher_.Busy());
    watcher_.Stop();
    EXPECT_FALSE(watcher_.Busy());
    EXPECT_FALSE(watcher_.Armed());
    // The answer that comes after all finds the look gone.
    page.held({true, 200, "198.51.100.9"});
    EXPECT_THAT(events_, IsEmpty());
    EXPECT_FALSE(watcher_.Armed());
    EXPECT_FALSE(ui_.Waiting());
    EXPECT_TRUE(watcher_.Detect());
}

}  // namespace
}  // namespace tolvar
