// The bounds of the link to a service, against the HTTP stand-in on 127.0.0.1: an answer that
// does not come in time, one that trickles in past its limit, and one that never ends all end
// without an answer and say why; an ordinary one comes whole with its status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpSimChild.h"
#include "fixtures/Files.h"
#include "network/ApiLink.h"

namespace tolvar {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

TEST(ApiLinkBoundsTest, AnAnswerEndsWithinItsTimeAndSizeOrComesWithoutOne) {
    test::HttpSimChild sim(test::BinDir() + "/http-sim", {"--detect-body", "198.51.100.9\n"});
    ASSERT_TRUE(sim.Started());
    std::string error;
    const std::unique_ptr<ApiLink> link = MakeApiLink(error);
    ASSERT_NE(link, nullptr) << error;
    link->SetBase("http://127.0.0.1:" + std::to_string(sim.Port()));
    struct Case {
        const char* path;
        std::chrono::milliseconds limit;
        int status;
        const char* said;  // the body, or why there is none
    };
    const std::vector<Case> cases = {
        {"/detectip.php", 30s, 200, "198.51.100.9\n"},
        {"/detectip.php?status=409", 30s, 409, ""},
        // Silent past the limit.
        {"/detectip.php?delay_ms=20000", 300ms, 0, "no answer within 300 ms"},
        // A byte every 100 ms is never silent for long, yet the whole takes too long.
        {"/detectip.php?drip_ms=100", 500ms, 0, "no answer within 500 ms"},
        {"/list?endless=1", 60s, 0, "the answer is larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<ApiAnswer> answer;
        link->Send({"GET", c.path, "", {}, c.limit}, [&answer](ApiAnswer a) { answer = a; });
        EXPECT_FALSE(answer.has_value()) << "answered inside the call";
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000));
        EXPECT_EQ(answer->status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(answer->body, c.said);
        } else if (c.status == 0) {
            EXPECT_EQ(answer->error, c.said);
            EXPECT_EQ(answer->body, "");
        }
    }
}

}  // namespace
}  // namespace tolvar
