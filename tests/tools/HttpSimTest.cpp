// The HTTP stand-in as a child on 127.0.0.1: its list, its detection page, every misbehaviour a
// request can ask for, and its end with its standard input.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "HttpSimChild.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

using Reply = test::HttpSimChild::Reply;

std::size_t Count(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

std::string SimPath() {
    return test::BinDir() + "/http-sim";
}

TEST(HttpSimTest, ServesTheListTheDetectionPageAndEveryFaultOnRequest) {
    test::HttpSimChild sim(SimPath(), {"--servers", "7", "--detect-body", "192.0.2.44"});
    ASSERT_TRUE(sim.Started());

    const Reply list = sim.Fetch("/pl/velidex/velidex.pl?sort=nr");
    EXPECT_THAT(list.head, StartsWith("HTTP/1.1 200 OK"));
    EXPECT_THAT(list.head, HasSubstr("Content-Length: " + std::to_string(list.body.size())));
    EXPECT_EQ(Count(list.body, "add('"), 7u);
    // The first entries are the same whatever the size.
    EXPECT_EQ(sim.Fetch("/list?servers=2").body.substr(0, 60), list.body.substr(0, 60));
    EXPECT_GE(sim.Fetch("/list?bytes=200000").body.size(), 200000u);
    EXPECT_EQ(sim.Fetch("/detectip.php").body, "192.0.2.44");

    struct Case {
        const char* target;
        const char* headHas;
        const char* headLacks;
        std::size_t bodyBytes;  // what arrives: kWhole the list of 7, kAny not looked at
    };
    constexpr std::size_t kWhole = std::string::npos;
    constexpr std::size_t kAny = kWhole - 1;
    const Case cases[] = {
        {"/list?status=404", "HTTP/1.1 404 Not Found", "Location", kAny},
        {"/nowhere", "HTTP/1.1 404 Not Found", "Location", kAny},
        {"/list?status=503", "HTTP/1.1 503 Service Unavailable", "Location", kAny},
        {"/redirect?hops=3&servers=2", "Location: /redirect?hops=2&servers=2", "Content-Length: 1",
         0},
        {"/redirect?servers=2", "Location: /pl/velidex/velidex.pl?servers=2", "hops", 0},
        {"/list?drop_after=100", "200 OK", "Location", 100},
        {"/list?no_length=1", "200 OK", "Content-Length", kWhole},
        {"/list?chunk=10&chunk_delay_ms=1", "200 OK", "Location", kWhole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const Reply reply = sim.Fetch(c.target);
        EXPECT_THAT(reply.head, HasSubstr(c.headHas));
        EXPECT_THAT(reply.head, Not(HasSubstr(c.headLacks)));
        if (c.bodyBytes != kAny) {
            EXPECT_EQ(reply.body.size(), c.bodyBytes == kWhole ? list.body.size() : c.bodyBytes);
        }
    }
    // A dropped body and a wrong length both announce the whole list and send less.
    EXPECT_THAT(sim.Fetch("/list?drop_after=100").head,
                HasSubstr("Content-Length: " + std::to_string(list.body.size())));
    const Reply longer = sim.Fetch("/list?extra_length=50");
    EXPECT_THAT(longer.head, HasSubstr("Content-Length: " + std::to_string(list.body.size() + 50)));
    EXPECT_EQ(longer.body, list.body);
}

TEST(HttpSimTest, MakesHugeAndEndlessListsAsItSendsThemAndDripsLoopsAndSignInPages) {
    test::HttpSimChild sim(SimPath());
    ASSERT_TRUE(sim.Started());
    const std::string small = sim.Fetch("/list?servers=3").body;
    ASSERT_GT(small.size(), 60u);
    const std::string records = small.substr(0, small.size() - 30);

    // A body without end: no length, records for as long as anybody reads.
    const Reply endless = sim.Fetch("/list?endless=1", 3 * 1024 * 1024);
    EXPECT_THAT(endless.head, StartsWith("HTTP/1.1 200 OK"));
    EXPECT_THAT(endless.head, Not(HasSubstr("Content-Length")));
    EXPECT_GE(endless.body.size(), 3u * 1024 * 1024 - 1024);
    EXPECT_THAT(endless.body, StartsWith(records));
    EXPECT_GT(Count(endless.body, "add('"), 30000u);

    // Two gigabytes announced, sent as far as anybody reads; a small announcement is kept exactly.
    const Reply huge = sim.Fetch("/pl/velidex/velidex.pl?announce=2147483648", 100000);
    EXPECT_THAT(huge.head, HasSubstr("Content-Length: 2147483648"));
    EXPECT_THAT(huge.body, StartsWith(records));
    const Reply exact = sim.Fetch("/list?announce=500");
    EXPECT_THAT(exact.head, HasSubstr("Content-Length: 500"));
    EXPECT_EQ(exact.body.size(), 500u);
    EXPECT_THAT(exact.body, StartsWith(records));

    // One byte at a time, the whole list all the same.
    EXPECT_EQ(sim.Fetch("/list?servers=3&drip_ms=1").body, small);

    const Reply loop = sim.Fetch("/loop");
    EXPECT_THAT(loop.head, StartsWith("HTTP/1.1 302 Found"));
    EXPECT_THAT(loop.head, HasSubstr("Location: /loop\r\n"));

    const Reply portal = sim.Fetch("/pl/velidex/velidex.pl?sort=nr&portal=1");
    EXPECT_THAT(portal.head, StartsWith("HTTP/1.1 200 OK"));
    EXPECT_THAT(portal.body, HasSubstr("sign in"));
    EXPECT_THAT(portal.body, Not(HasSubstr("add(")));
}

TEST(HttpSimTest, TheDetectionFileIsReadAtEveryRequest) {
    test::TempDir dir;
    const std::string file = dir.File("detect-ip.txt");
    test::WriteFile(file, "192.0.2.10");
    test::HttpSimChild sim(SimPath(), {"--detect-file", file});
    ASSERT_TRUE(sim.Started());
    EXPECT_EQ(sim.Fetch("/detectip.php").body, "192.0.2.10");
    test::WriteFile(file, "198.51.100.20");
    EXPECT_EQ(sim.Fetch("/detectip.php").body, "198.51.100.20");
}

TEST(HttpSimTest, ListensOnLoopbackOnlyAndEndsWithItsInput) {
    test::HttpSimChild sim(SimPath());
    ASSERT_TRUE(sim.Started());
    // Another address of this machine, if there is one, finds nobody listening: the socket is
    // bound to 127.0.0.1, which also 127.0.0.2 would not reach.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in other{};
    other.sin_family = AF_INET;
    other.sin_addr.s_addr = htonl(0x7f000002);
    other.sin_port = htons(static_cast<std::uint16_t>(sim.Port()));
    EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&other), sizeof other), 0);
    ::close(fd);

    const pid_t pid = sim.Pid();
    EXPECT_TRUE(sim.StopByEndOfInput(10000));
    EXPECT_NE(::kill(pid, 0), 0);
}

TEST(HttpSimTest, RefusesUnknownOptions) {
    for (const char* option : {"--bogus", "--port"}) {
        SCOPED_TRACE(option);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string path = SimPath();
            ::execl(path.c_str(), path.c_str(), option, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
}

}  // namespace
}  // namespace tolvar
