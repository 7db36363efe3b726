// The dial-up phonebook as nmcli and pppd list it, and how an entry is dialled.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "netenv/DialPlan.h"
#include "netenv/NmcliConnections.h"
#include "netenv/PppPeers.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(PhonebookTest, NmcliListsOnlyDialupConnectionsWithTheirEscapesUndone) {
    const std::string output =
        "Wired connection 1:802-3-ethernet\n"
        "Mobile:gsm\n"
        "Home\\: DSL:pppoe\n"        // an escaped colon belongs to the name
        "C\\:\\\\dial\\\\up:cdma\n"  // and so does an escaped backslash
        "Phone DUN:bluetooth\r\n"
        "Cafe:802-11-wireless\n"
        ":gsm\n"  // no name
        "Three:fields:gsm\n"
        "Trailing\\:gsm\\\n"  // ends inside an escape
        "Mobile:gsm\n"        // the same name again
        "NoType\n"
        "\n"
        "Last:gsm";
    EXPECT_THAT(ParseNmcliConnections(output),
                ElementsAre("Mobile", "Home: DSL", "C:\\dial\\up", "Phone DUN", "Last"));
    EXPECT_THAT(ParseNmcliConnections(""), IsEmpty());

    std::vector<std::string> fields;
    ASSERT_TRUE(SplitNmcliLine("a\\:b:c::", fields));
    EXPECT_THAT(fields, ElementsAre("a:b", "c", "", ""));
}

TEST(PhonebookTest, PeersAreTheRegularFilesWithoutHiddenOnesAndBackups) {
    EXPECT_THAT(PeerEntries({"provider", ".hidden", "isp~", "dsl-provider", ""}),
                ElementsAre("dsl-provider", "provider"));
    test::TempDir dir;
    test::WriteFile(dir.File("provider"), "");
    test::WriteFile(dir.File("provider~"), "");
    std::filesystem::create_directory(dir.File("chatscripts"));
    std::vector<std::string> peers;
    ASSERT_TRUE(ReadPeerEntries(dir.Path(), peers));
    EXPECT_THAT(peers, ElementsAre("provider"));
    EXPECT_FALSE(ReadPeerEntries(dir.File("missing"), peers));
    EXPECT_THAT(peers, ElementsAre("provider"));
}

TEST(PhonebookTest, EachEntryIsDialledByItsOwnToolOrRefused) {
    const DialTools both{"/usr/bin/nmcli", "/usr/sbin/pppd"};
    const Phonebook manager{PhonebookSource::kNetworkManager, {"Mobile"}};
    const Phonebook peers{PhonebookSource::kPppPeers, {"provider", "my isp; $(id)"}};
    const Phonebook none{};
    struct Case {
        std::string entry;
        Phonebook phonebook;
        DialTools tools;
        std::vector<std::string> argv;
        std::string refusal;
    };
    const Case cases[] = {
        {"Mobile", manager, both, {"/usr/bin/nmcli", "connection", "up", "id", "Mobile"}, ""},
        // nmcli says itself which connections it does not know.
        {"Other", manager, both, {"/usr/bin/nmcli", "connection", "up", "id", "Other"}, ""},
        {"my isp; $(id)", peers, both, {"/usr/sbin/pppd", "call", "my isp; $(id)"}, ""},
        {"-detach", peers, both, {}, kBadParameterMessage},
        {"../../etc/passwd", peers, both, {}, kBadParameterMessage},
        {std::string(255, 'a'),
         manager,
         both,
         {"/usr/bin/nmcli", "connection", "up", "id", std::string(255, 'a')},
         ""},
        {std::string(256, 'a'), manager, both, {}, kBadParameterMessage},
        {"two\nlines", manager, both, {}, kBadParameterMessage},
        {"Mobile", manager, DialTools{"", "/usr/sbin/pppd"}, {}, kNoDialToolMessage},
        {"Mobile", none, both, {}, kNoDialToolMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const DialPlan plan = PlanDial(c.entry, c.phonebook, c.tools);
        EXPECT_EQ(plan.argv, c.argv);
        EXPECT_EQ(plan.refusal, c.refusal);
    }
    EXPECT_FALSE(IsDialEntry(""));
    EXPECT_FALSE(IsDialEntry("No automatic redial"));
    EXPECT_TRUE(IsDialEntry("no automatic redial"));  // only the exact text means never
}

TEST(PhonebookTest, AFailedDialSaysSoInTheToolsOwnWords) {
    struct Case {
        DialResult result;
        std::string message;
    };
    DialResult ok;
    ok.started = true;
    DialResult failed = ok;
    failed.exitCode = 4;
    failed.errorText = "Error: Connection activation failed: No suitable device found.\n";
    DialResult quiet = failed;
    quiet.errorText = " \n";
    DialResult crashed = ok;
    crashed.crashed = true;
    DialResult late = ok;
    late.timedOut = true;
    late.crashed = true;
    late.timeoutSeconds = 120;
    DialResult missing;
    missing.startError = "execve: No such file or directory";
    const Case cases[] = {
        {ok, ""},
        {failed, "Dial up error: Error: Connection activation failed: No suitable device found."},
        {quiet, "Dial up error: Undefined error or user abort"},
        {crashed, "Dial up error: Undefined error or user abort"},
        {late, "Dial up error: no answer within 120 seconds"},
        {missing, "Dial up error: execve: No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialFailureMessage(c.result), c.message);
    }
    DialResult chatty = failed;
    chatty.errorText = "first\nsecond\r\n" + std::string(1000, 'x');
    const std::string message = DialFailureMessage(chatty);
    EXPECT_EQ(message.rfind("Dial up error: first second xxx", 0), 0u);
    EXPECT_EQ(message.size(), std::string("Dial up error: ").size() + 400 + 3);
}

}  // namespace
}  // namespace tolvar
