// The public-address detection on recorded routes, interface tables and page answers, and the
// forms of the texts it reads.
#include <net/if.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "netenv/AddressCheckInterval.h"
#include "netenv/AddressDetection.h"
#include "netenv/DetectionBody.h"
#include "netenv/DetectionSettings.h"
#include "netenv/ParseAddressText.h"

namespace tolvar {
namespace {

constexpr unsigned int kUp = IFF_UP | IFF_RUNNING;
constexpr std::uint32_t kUntouched = 4242;

// Answers from recordings, and notes what was asked.
class RecordedBackEnds : public DetectionBackEnds {
  public:
    bool LookUpRoute(const Ipv4Bytes& destination, RouteReply& reply) override {
        askedDestination = destination;
        if (route) {
            reply = *route;
        }
        return route.has_value();
    }
    bool ReadInterfaces(std::vector<InterfaceEntry>& entries) override {
        entries = interfaces;
        return interfacesReadable;
    }
    void AskPage(const std::string& url, PageDone done) override {
        askedUrl = url;
        ++pageAsks;
        done(page);
    }

    std::optional<RouteReply> route;
    std::vector<InterfaceEntry> interfaces;
    bool interfacesReadable = true;
    PageAnswer page;

    std::optional<Ipv4Bytes> askedDestination;
    std::string askedUrl;
    int pageAsks = 0;
};

const DetectionSettings kSettings = {"198.51.100.80", "http://198.51.100.80:8080/detectip.php",
                                     "http://198.51.100.80:8080"};

const std::vector<InterfaceEntry> kInterfaces = {
    {kUp | IFF_LOOPBACK, AF_INET, {127, 0, 0, 1}},
    {kUp, AF_INET, {192, 168, 1, 20}},
    {kUp | IFF_POINTOPOINT, AF_INET, {203, 0, 113, 7}},
};

RouteReply Via(Ipv4Bytes gateway) {
    return RouteReply{gateway, Ipv4Bytes{192, 168, 1, 20}};
}

TEST(DetectionTest, RecordedSituationsGiveTheirAddressMessageAndPeriod) {
    struct Case {
        const char* name;
        std::optional<RouteReply> route;
        PageAnswer page;
        std::string address;
        std::string message;
        bool pageAsked;
        std::uint32_t interval;
    };
    const std::string unreachable = "Unable to reach the host http://198.51.100.80:8080";
    const std::string noAddress = "No address came back from the host http://198.51.100.80:8080: ";
    const Case cases[] = {
        // A point-to-point link holds the public address itself: no page, short period.
        {"direct link",
         RouteReply{std::nullopt, Ipv4Bytes{203, 0, 113, 7}},
         {},
         "203.0.113.7",
         "",
         false,
         kDirectAddressCheckInterval},
        {"behind a router",
         Via({192, 168, 1, 1}),
         {true, 200, "198.51.100.9"},
         "198.51.100.9",
         "",
         true,
         kPageAddressCheckInterval},
        {"page unreachable",
         Via({192, 168, 1, 1}),
         {false, 0, ""},
         "192.168.1.1",
         unreachable,
         true,
         kPageAddressCheckInterval},
        {"empty body",
         Via({192, 168, 1, 1}),
         {true, 200, ""},
         "192.168.1.1",
         noAddress + "an empty page",
         true,
         kPageAddressCheckInterval},
        {"trailing line break",
         Via({192, 168, 1, 1}),
         {true, 200, " 198.51.100.9\r\n"},
         "198.51.100.9",
         "",
         true,
         kPageAddressCheckInterval},
        {"html",
         Via({192, 168, 1, 1}),
         {true, 200, "<html>198.51.100.9</html>"},
         "192.168.1.1",
         noAddress + "\"<html>198.51.100.9</html>\"",
         true,
         kPageAddressCheckInterval},
        {"two lines",
         Via({192, 168, 1, 1}),
         {true, 200, "198.51.100.9\n198.51.100.10"},
         "192.168.1.1",
         noAddress + "\"198.51.100.9\\n198.51.100.10\"",
         true,
         kPageAddressCheckInterval},
        {"address with garbage",
         Via({192, 168, 1, 1}),
         {true, 200, "198.51.100.9;rm"},
         "192.168.1.1",
         noAddress + "\"198.51.100.9;rm\"",
         true,
         kPageAddressCheckInterval},
        {"error status",
         Via({192, 168, 1, 1}),
         {true, 404, "198.51.100.9"},
         "192.168.1.1",
         noAddress + "HTTP status 404",
         true,
         kPageAddressCheckInterval},
        // The detection host on this machine: loopback says nothing about the outside.
        {"loopback next hop",
         RouteReply{std::nullopt, Ipv4Bytes{127, 0, 0, 1}},
         {true, 200, "198.51.100.9"},
         "198.51.100.9",
         "",
         true,
         kPageAddressCheckInterval},
        {"no route", std::nullopt, {}, "Error", "", false, kUntouched},
        {"route without any next hop", RouteReply{}, {}, "Error", "", false, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedBackEnds backEnds;
        backEnds.route = c.route;
        backEnds.interfaces = kInterfaces;
        backEnds.page = c.page;
        AddressCheckInterval() = kUntouched;
        std::optional<DetectionOutcome> outcome;
        DetectPublicAddress(backEnds, kSettings,
                            [&outcome](const DetectionOutcome& o) { outcome = o; });
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->address, c.address);
        EXPECT_EQ(outcome->message, c.message);
        EXPECT_EQ(backEnds.pageAsks, c.pageAsked ? 1 : 0);
        EXPECT_EQ(AddressCheckInterval(), c.interval);
        EXPECT_EQ(backEnds.askedDestination, (Ipv4Bytes{198, 51, 100, 80}));
        if (c.pageAsked) {
            EXPECT_EQ(backEnds.askedUrl, kSettings.pageUrl);
        }
    }
    AddressCheckInterval() = kInitialAddressCheckInterval;
}

TEST(DetectionTest, UnreadableInterfacesOrAHostThatIsNoAddressChangeTheWay) {
    RecordedBackEnds backEnds;
    backEnds.route = RouteReply{std::nullopt, Ipv4Bytes{203, 0, 113, 7}};
    backEnds.interfaces = kInterfaces;
    backEnds.interfacesReadable = false;
    backEnds.page = {true, 200, "198.51.100.9"};
    std::string address;
    DetectPublicAddress(backEnds, kSettings,
                        [&](const DetectionOutcome& o) { address = o.address; });
    EXPECT_EQ(address, "198.51.100.9");  // not known as its own: the page is asked

    RecordedBackEnds unasked;
    unasked.route = Via({192, 168, 1, 1});
    DetectionSettings badHost = kSettings;
    badHost.host = "detect.example.org";
    DetectPublicAddress(unasked, badHost, [&](const DetectionOutcome& o) { address = o.address; });
    EXPECT_EQ(address, "Error");
    EXPECT_FALSE(unasked.askedDestination.has_value());
    AddressCheckInterval() = kInitialAddressCheckInterval;
}

TEST(DetectionTest, OnlyTheCanonicalDottedFormIsAnAddress) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"0.0.0.0", true},
        {"255.255.255.255", true},
        {"198.51.100.9", true},
        {"256.1.1.1", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"01.2.3.4", false},
        {"1.2.3.4 ", false},
        {"1..3.4", false},
        {"1.2.3.", false},
        {"", false},
        {"1.2.3.1234", false},
        {"+1.2.3.4", false},
        {"0x1.2.3.4", false},
        {"1.2.3.4\n", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseAddressText(c.text).has_value(), c.valid) << c.text;
    }
    EXPECT_EQ(ParseAddressText("10.0.255.1"), (Ipv4Bytes{10, 0, 255, 1}));
}

TEST(DetectionTest, TheBodyIsReadUpToTheAnnouncedLengthAtMostItsBound) {
    struct Case {
        std::optional<std::string> announced;
        std::size_t limit;
    };
    const Case cases[] = {
        {std::nullopt, kMostDetectionBody},
        {"12", 12},
        {" 12abc", 12},  // as atol reads it
        {"\f\v12", 12},  // every white space that atol skips
        {"0", 0},
        {"abc", 0},
        {"-5", 0},
        {"99999999999999999999999", kMostDetectionBody},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectionBodyLimit(c.announced), c.limit) << c.announced.value_or("none");
    }
    // A body longer than announced is cut there before it is looked at.
    const std::string body = "198.51.100.9GARBAGE";
    EXPECT_EQ(AddressFromPageBody(body.substr(0, DetectionBodyLimit("12"))), "198.51.100.9");
    EXPECT_EQ(DescribePageBody(std::string(100, 'x')), '"' + std::string(60, 'x') + "\"...");
    EXPECT_EQ(DescribePageBody("a\x01\xc3\xa9\""), "\"a\\x01\\xc3\\xa9\\\"\"");
}

TEST(DetectionTest, SettingsComeFromControlKeysElseTheBuiltInLoopbackOnes) {
    test::TempDir dir;
    const std::string ini = dir.File("tolvar.ini");
    // One store, as in the program: it sees each rewrite of the file.
    SettingsStore store(ini);
    const DetectionSettings builtIn = LoadDetectionSettings(store);
    EXPECT_EQ(builtIn.host, "127.0.0.1");
    EXPECT_EQ(builtIn.pageUrl, "http://127.0.0.1/detectip.php");
    EXPECT_EQ(builtIn.site, "http://127.0.0.1");

    test::WriteFile(ini,
                    "[control]\nDetectionUrl=http://127.0.0.1:4711/detectip.php?x=1\n"
                    "detectionHost=\n");
    const DetectionSettings overridden = LoadDetectionSettings(store);
    EXPECT_EQ(overridden.host, "127.0.0.1");  // an empty key keeps the built-in value
    EXPECT_EQ(overridden.pageUrl, "http://127.0.0.1:4711/detectip.php?x=1");
    EXPECT_EQ(overridden.site, "http://127.0.0.1:4711");

    test::WriteFile(ini, "[Control]\ndetectionSite=www.example.org\n");
    EXPECT_EQ(LoadDetectionSettings(store).site, "www.example.org");

    EXPECT_EQ(SiteOfUrl("https://h.example:8443#top"), "https://h.example:8443");
    EXPECT_EQ(SiteOfUrl("h.example/detectip.php"), "h.example");
}

}  // namespace
}  // namespace tolvar
