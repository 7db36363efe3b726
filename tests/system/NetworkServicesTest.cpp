// The network environment's system side: the kernel's route to a loopback destination, the
// detection page over HTTP against the local stand-in, and dialling with fake tools on PATH.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <optional>
#include <string>

#include "FakeDialTools.h"
#include "HttpSimChild.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "netenv/AddressText.h"
#include "system/DetectionRequest.h"
#include "system/DialupRunner.h"
#include "system/NetlinkRouteLookup.h"
#include "system/PhonebookReader.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string HttpSimPath() {
    return test::BinDir() + "/http-sim";
}

TEST(RouteLookupTest, TheKernelRoutesLoopbackOverItsOwnAddress) {
    for (const Ipv4Bytes destination : {Ipv4Bytes{127, 0, 0, 1}, Ipv4Bytes{127, 0, 0, 2}}) {
        RouteReply reply;
        ASSERT_TRUE(LookUpRoute(destination, reply)) << AddressText(destination);
        EXPECT_FALSE(reply.gateway.has_value());
        ASSERT_TRUE(NextHop(reply).has_value());
        EXPECT_EQ(AddressText(*NextHop(reply)), "127.0.0.1");
    }
}

class DetectionRequestTest : public ::testing::Test {
  protected:
    // Asks `url` and waits for the answer.
    std::optional<PageAnswer> Ask(const std::string& url, int timeoutMs = 10000) {
        std::optional<PageAnswer> answer;
        request_.SetTimeout(timeoutMs);
        request_.Ask(url, [&answer](const PageAnswer& a) { answer = a; });
        EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 15000));
        return answer;
    }

    test::TempDir dir_;
    DetectionRequest request_;
};

TEST_F(DetectionRequestTest, ThePageAnswerArrivesUncachedWithItsBodyAsSent) {
    test::HttpSimChild sim(HttpSimPath(),
                           {"--detect-body", "198.51.100.9\n", "--record", dir_.File("heads")});
    ASSERT_TRUE(sim.Started());
    std::optional<PageAnswer> answer = Ask(sim.Url("/detectip.php"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->reached);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "198.51.100.9\n");
    const std::string heads = test::ReadFile(dir_.File("heads"));
    EXPECT_THAT(heads, HasSubstr("GET /detectip.php HTTP/1.1\r\n"));
    EXPECT_THAT(heads, HasSubstr("Cache-Control: no-cache\r\n"));
    EXPECT_THAT(heads, HasSubstr("User-Agent: TC\r\n"));

    answer = Ask(sim.Url("/elsewhere"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->reached);
    EXPECT_EQ(answer->status, 404);
}

TEST_F(DetectionRequestTest, ABodyWithoutLengthIsReadUpToItsBound) {
    test::HttpSimChild sim(HttpSimPath(), {"--detect-body", std::string(70000, 'x')});
    ASSERT_TRUE(sim.Started());
    const std::optional<PageAnswer> answer = Ask(sim.Url("/detectip.php?no_length=1"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->reached);
    EXPECT_EQ(answer->body.size(), 65536u);
}

TEST_F(DetectionRequestTest, AClosedPortOrASilentPageIsUnreachable) {
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    std::optional<PageAnswer> answer =
        Ask("http://127.0.0.1:" + std::to_string(closedPort) + "/detectip.php");
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->reached);

    test::HttpSimChild sim(HttpSimPath());
    ASSERT_TRUE(sim.Started());
    answer = Ask(sim.Url("/detectip.php?delay_ms=5000"), 300);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->reached);
}

// A page that keeps sending, a byte now and then, never goes quiet; the time limit covers the
// whole request, and what came of the address by then is no address.
TEST_F(DetectionRequestTest, APageThatDripsItsAnswerIsUnreachedOnceItsTimeIsUp) {
    test::HttpSimChild sim(HttpSimPath(), {"--detect-body", "198.51.100.9"});
    ASSERT_TRUE(sim.Started());
    QElapsedTimer took;
    took.start();
    const std::optional<PageAnswer> answer = Ask(sim.Url("/detectip.php?drip_ms=400"), 1000);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->reached);
    EXPECT_EQ(answer->body, "");
    EXPECT_GE(took.elapsed(), 1000);
}

TEST_F(DetectionRequestTest, ARequestDroppedOrOutlivedNeverAnswers) {
    test::HttpSimChild sim(HttpSimPath());
    ASSERT_TRUE(sim.Started());
    int answers = 0;
    {
        DetectionRequest request;
        request.Ask(sim.Url("/detectip.php?delay_ms=200"),
                    [&answers](const PageAnswer&) { ++answers; });
        EXPECT_TRUE(request.Pending());
    }
    request_.Ask(sim.Url("/detectip.php?delay_ms=200"),
                 [&answers](const PageAnswer&) { answers += 10; });
    std::optional<PageAnswer> last = Ask(sim.Url("/detectip.php"));
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->body, "127.0.0.1");
    QTest::qWait(400);
    EXPECT_EQ(answers, 0);
}

class DialupRunnerTest : public ::testing::Test {
  protected:
    std::optional<std::string> DialAndWait(const std::string& entry) {
        std::optional<std::string> failure;
        runner_.Dial(entry, [&failure](const std::string& f) { failure = f; });
        EXPECT_TRUE(QTest::qWaitFor([&failure] { return failure.has_value(); }, 15000));
        return failure;
    }
    std::optional<Phonebook> ReadPhonebook() {
        std::optional<Phonebook> read;
        PhonebookReader reader;
        reader.SetPeersDirectory(tools_.PeersDirectory());
        reader.Read([&read](const Phonebook& p, const DialTools&) { read = p; });
        EXPECT_TRUE(QTest::qWaitFor([&read] { return read.has_value(); }, 15000));
        return read;
    }

    test::FakeDialTools tools_;
    DialupRunner runner_;
};

TEST_F(DialupRunnerTest, NmcliBringsTheEntryUpWithTheNameAsOneArgument) {
    tools_.Nmcli("Mobile:gsm\nLAN:802-3-ethernet\n");
    const std::string name = "My ISP; rm -rf ~ $(id) 'x' \"y\" `z`";
    EXPECT_EQ(DialAndWait(name), "");
    // The listing first, then the dial; the name arrives as it was, in one piece.
    EXPECT_EQ(tools_.Arguments("nmcli"),
              "-t\n-f\nNAME,TYPE\nconnection\nshow\n--\nconnection\nup\nid\n" + name + "\n--\n");

    const std::optional<Phonebook> phonebook = ReadPhonebook();
    ASSERT_TRUE(phonebook.has_value());
    EXPECT_EQ(phonebook->source, PhonebookSource::kNetworkManager);
    EXPECT_THAT(phonebook->entries, ElementsAre("Mobile"));
}

TEST_F(DialupRunnerTest, AFailingOrHangingDialIsToldWithTheToolsText) {
    tools_.Nmcli("Mobile:gsm\n", 0, "Error: Connection activation failed: no modem.", 4);
    EXPECT_EQ(DialAndWait("Mobile"),
              "Dial up error: Error: Connection activation failed: no modem.");

    tools_.HangingNmcli("Mobile:gsm\n");
    runner_.SetTimeout(300);
    EXPECT_EQ(DialAndWait("Mobile"), "Dial up error: no answer within 1 seconds");
    EXPECT_FALSE(runner_.Running());
}

TEST_F(DialupRunnerTest, WithoutNetworkManagerPppdCallsOnlyTheListedPeers) {
    tools_.Nmcli("", 8);  // nmcli without a running NetworkManager
    tools_.Pppd(0);
    runner_.SetPeersDirectory(tools_.PeersDirectory());
    test::WriteFile(tools_.PeersDirectory() + "/provider one", "");
    EXPECT_EQ(DialAndWait("provider one"), "");
    EXPECT_EQ(tools_.Arguments("pppd"), "call\nprovider one\n--\n");
    EXPECT_EQ(DialAndWait("../provider"),
              "Dial up error: One or more of the parameters are incorrect");
    EXPECT_EQ(tools_.Arguments("pppd"), "call\nprovider one\n--\n");

    const std::optional<Phonebook> phonebook = ReadPhonebook();
    ASSERT_TRUE(phonebook.has_value());
    EXPECT_EQ(phonebook->source, PhonebookSource::kPppPeers);
    EXPECT_THAT(phonebook->entries, ElementsAre("provider one"));
}

TEST_F(DialupRunnerTest, WithNeitherToolThereIsNoPhonebook) {
    const std::optional<Phonebook> phonebook = ReadPhonebook();
    ASSERT_TRUE(phonebook.has_value());
    EXPECT_EQ(phonebook->source, PhonebookSource::kNone);
    EXPECT_EQ(DialAndWait("Mobile"), "Dial up error: neither nmcli nor pppd was found");
}

}  // namespace
}  // namespace tolvar
