// One look of the address watch against scripted detections and dials: what it stops, writes,
// starts and dials, in which order.
#include "netenv/AddressWatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace tolvar {
namespace {

using ::testing::ElementsAreArray;

// Steps that answer at once from a script and log what the watch did.
struct ScriptedSteps {
    std::deque<std::string> detections;
    std::string entry;
    std::string shown;
    std::vector<std::string> log;

    AddressWatchSteps Make() {
        AddressWatchSteps steps;
        steps.detect = [this](std::function<void(const std::string&)> done) {
            const std::string detected = detections.empty() ? "none left" : detections.front();
            if (!detections.empty()) {
                detections.pop_front();
            }
            log.push_back("detect " + detected);
            done(detected);
        };
        steps.storedEntry = [this] { return entry; };
        steps.dial = [this](const std::string& name, std::function<void()> dialled) {
            log.push_back("dial " + name);
            dialled();
        };
        steps.shownAddress = [this] { return shown; };
        steps.stopServer = [this] { log.push_back("stop"); };
        steps.takeAddress = [this](const std::string& a) { log.push_back("take " + a); };
        steps.startServer = [this] { log.push_back("start"); };
        steps.rearm = [this] { log.push_back("rearm"); };
        return steps;
    }
};

TEST(AddressWatchTest, EachSituationEndsWithItsSteps) {
    struct Case {
        const char* name;
        std::deque<std::string> detections;
        std::string entry;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"same address", {"192.0.2.5"}, "", {"detect 192.0.2.5", "rearm"}},
        {"changed address",
         {"198.51.100.9"},
         "Mobile",
         {"detect 198.51.100.9", "stop", "take 198.51.100.9", "start"}},
        {"lost route, no entry",
         {"Error", "Error"},
         "",
         {"detect Error", "detect Error", "stop", "rearm"}},
        {"lost route, never redial",
         {"Error", "Error"},
         "No automatic redial",
         {"detect Error", "detect Error", "stop", "rearm"}},
        {"lost route, redialled to a new address",
         {"Error", "198.51.100.9"},
         "My ISP; rm -rf",
         {"detect Error", "dial My ISP; rm -rf", "detect 198.51.100.9", "stop", "take 198.51.100.9",
          "start"}},
        {"lost route, back with the shown address",
         {"Error", "192.0.2.5"},
         "Mobile",
         {"detect Error", "dial Mobile", "detect 192.0.2.5", "rearm"}},
        {"lost route, dial failed",
         {"Error", "Error"},
         "Mobile",
         {"detect Error", "dial Mobile", "detect Error", "stop", "rearm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSteps script;
        script.detections = c.detections;
        script.entry = c.entry;
        script.shown = "192.0.2.5";
        AddressWatch watch(script.Make());
        int finished = 0;
        EXPECT_TRUE(watch.Run([&finished] { ++finished; }));
        EXPECT_THAT(script.log, ElementsAreArray(c.log));
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(watch.Running());
    }
}

TEST(AddressWatchTest, ALookThatIsCancelledDropsTheAnswersStillToCome) {
    ScriptedSteps script;
    script.shown = "192.0.2.5";
    AddressWatchSteps steps = script.Make();
    std::function<void(const std::string&)> pending;
    steps.detect = [&pending](std::function<void(const std::string&)> done) { pending = done; };
    AddressWatch watch(std::move(steps));
    int finished = 0;
    ASSERT_TRUE(watch.Run([&finished] { ++finished; }));
    EXPECT_TRUE(watch.Running());
    EXPECT_FALSE(watch.Run([] {}));  // one look at a time

    watch.Cancel();
    pending("198.51.100.9");
    EXPECT_TRUE(script.log.empty());
    EXPECT_EQ(finished, 0);

    // A look ended inside the stop (Stop or Exit ran in its modal loop) does not start again.
    ScriptedSteps stopped;
    stopped.detections = {"198.51.100.9"};
    stopped.shown = "192.0.2.5";
    AddressWatchSteps stopSteps = stopped.Make();
    AddressWatch* running = nullptr;
    stopSteps.stopServer = [&running, &stopped] {
        stopped.log.push_back("stop");
        running->Cancel();
    };
    AddressWatch second(std::move(stopSteps));
    running = &second;
    ASSERT_TRUE(second.Run([] {}));
    EXPECT_THAT(stopped.log, ElementsAreArray({"detect 198.51.100.9", "stop"}));
}

TEST(AddressWatchTest, DecisionDependsOnTheExactTexts) {
    EXPECT_EQ(DecideWatchAction("192.0.2.5", "192.0.2.5"), WatchAction::kRearm);
    EXPECT_EQ(DecideWatchAction("Error", "Error"), WatchAction::kRearm);
    EXPECT_EQ(DecideWatchAction("Error", "192.0.2.5"), WatchAction::kStopAndRearm);
    EXPECT_EQ(DecideWatchAction("192.0.2.5", "192.0.2.5 "), WatchAction::kStopAndRestart);
    EXPECT_EQ(DecideWatchAction("192.0.2.5", ""), WatchAction::kStopAndRestart);
}

}  // namespace
}  // namespace tolvar
