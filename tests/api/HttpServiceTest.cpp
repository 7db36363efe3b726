#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "RawHttpClient.h"
#include "api/HttpService.h"
#include "fixtures/Files.h"
#include "fixtures/OrdinaryUser.h"
#include "fixtures/TempDir.h"

namespace tolvar::api {
namespace {

using namespace std::chrono_literals;
using test::BodyOf;
using test::Get;
using test::RawHttpClient;
using test::StatusOf;

// Answers "/echo" with the method, path, query and body it got, keeps "/later" until the test
// lets it go (from its own thread, as a handler waiting for eserver does) and "/big" with a
// body too large for a socket's buffers.
class HttpServiceTest : public ::testing::Test {
  protected:
    void StartService(HttpLimits limits = {}) {
        service_ = std::make_unique<HttpService>(limits, [this](ApiRequest request, Reply reply) {
            Handle(std::move(request), std::move(reply));
        });
        std::string error;
        ASSERT_TRUE(service_->ListenTcp("127.0.0.1", 0, error)) << error;
        service_->Start();
        port_ = service_->TcpPort();
    }

    void Handle(ApiRequest request, Reply reply) {
        if (request.path == "/later") {
            std::lock_guard lock(mutex_);
            later_.push_back(std::move(reply));
            changed_.notify_all();
            return;
        }
        ApiResponse response;
        response.contentType = "text/plain";
        if (request.path == "/big") {
            response.body.assign(64 * 1024 * 1024, 'x');
        } else {
            const std::string* origin = request.Header("origin");
            response.body = request.method + " " + request.path + " ?" + request.query + " " +
                            request.body + " from " + request.peerAddress +
                            (origin ? " origin " + *origin : "");
        }
        reply(std::move(response));
    }

    // Waits until `count` requests for "/later" are held.
    bool LaterHeld(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return later_.size() >= count; });
    }

    std::unique_ptr<HttpService> service_;
    std::uint16_t port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Reply> later_;
};

TEST_F(HttpServiceTest, AnswersRequestsOnAKeptConnection) {
    StartService();
    RawHttpClient client(port_);
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.Send(Get("/echo?a=1")));
    const auto first = client.ReadResponse();
    EXPECT_EQ(StatusOf(first), 200) << first;
    EXPECT_EQ(BodyOf(first), "GET /echo ?a=1  from 127.0.0.1");

    const std::string body = R"({"command":"vc"})";
    ASSERT_TRUE(
        client.Send("POST /echo HTTP/1.1\r\nHost: x\r\nOrigin: http://127.0.0.1\r\n"
                    "Content-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body));
    const auto second = client.ReadResponse();
    EXPECT_EQ(BodyOf(second), "POST /echo ? " + body + " from 127.0.0.1 origin http://127.0.0.1");
}

TEST_F(HttpServiceTest, RefusesWhatIsTooLargeOrNotHttpWithTheErrorShape) {
    HttpLimits limits;
    limits.headBytes = 2048;
    limits.bodyBytes = 1024;
    StartService(limits);
    struct Case {
        const char* what;
        std::string request;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"a head over its limit",
         "GET /echo HTTP/1.1\r\nHost: x\r\nX-Fill: " + std::string(4096, 'a') + "\r\n\r\n", 413,
         "head_too_large"},
        {"a body over its limit, told by its length",
         "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'b'),
         413, "body_too_large"},
        {"a chunked body over its limit",
         "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n800\r\n" +
             std::string(2048, 'c') + "\r\n0\r\n\r\n",
         413, "body_too_large"},
        {"no HTTP at all", "HELLO THERE\r\n\r\n", 400, "bad_request"},
    };
    for (const auto& c : cases) {
        RawHttpClient client(port_);
        ASSERT_TRUE(client.Connected());
        client.Send(c.request);
        const auto response = client.ReadResponse();
        EXPECT_EQ(StatusOf(response), c.status) << c.what << ": " << response;
        EXPECT_NE(BodyOf(response).find(std::string("\"error\":\"") + c.code + "\""),
                  std::string::npos)
            << c.what << ": " << response;
        EXPECT_TRUE(client.ClosedWithin(20s)) << c.what;
    }
}

TEST_F(HttpServiceTest, AHandlerThatWaitsHoldsUpNoOtherClient) {
    StartService();
    RawHttpClient waiting(port_);
    ASSERT_TRUE(waiting.Send(Get("/later")));
    ASSERT_TRUE(LaterHeld(1));

    RawHttpClient other(port_);
    ASSERT_TRUE(other.Send(Get("/echo")));
    EXPECT_EQ(StatusOf(other.ReadResponse()), 200);

    // The answer comes from another thread, as a finished console answer does.
    std::thread([reply = later_.front()] {
        ApiResponse response;
        response.body = "late";
        reply(response);
        reply(response);  // a second call is ignored
    }).join();
    const auto late = waiting.ReadResponse();
    EXPECT_EQ(BodyOf(late), "late");
    // The kept connection goes on, and the used reply answers none of its later requests.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(waiting.Send(Get("/echo?" + std::to_string(i))));
        EXPECT_EQ(BodyOf(waiting.ReadResponse()),
                  "GET /echo ?" + std::to_string(i) + "  from 127.0.0.1");
        later_.front()(ApiResponse{});
    }
}

TEST_F(HttpServiceTest, DropsClientsThatTrickleStayIdleOrStopReading) {
    HttpLimits limits;
    limits.idle = 300ms;
    limits.request = 300ms;
    limits.write = 300ms;
    StartService(limits);

    RawHttpClient idle(port_);
    RawHttpClient trickling(port_);
    ASSERT_TRUE(trickling.Send("GET /echo HTTP/1.1\r\nHo"));
    RawHttpClient notReading(port_);
    notReading.ShrinkReceiveBuffer();
    ASSERT_TRUE(notReading.Send(Get("/big")));

    EXPECT_TRUE(idle.ClosedWithin(20s)) << "never sent a byte";
    EXPECT_TRUE(trickling.ClosedWithin(20s)) << "a head that never ends";

    // While the one that does not read is being dropped, others are served.
    RawHttpClient other(port_);
    ASSERT_TRUE(other.Send(Get("/echo", true)));
    EXPECT_EQ(StatusOf(other.ReadResponse()), 200);
    EXPECT_TRUE(notReading.ResetWithin(60s)) << "a client that stops reading its answer";
}

TEST_F(HttpServiceTest, ConnectionsBeyondTheLimitsAreAnswered503AndCountedBack) {
    HttpLimits limits;
    limits.connectionsPerAddress = 2;
    StartService(limits);
    auto first = std::make_unique<RawHttpClient>(port_);
    RawHttpClient second(port_);
    // Both are open once their first request is answered.
    ASSERT_TRUE(first->Send(Get("/echo")));
    ASSERT_EQ(StatusOf(first->ReadResponse()), 200);
    ASSERT_TRUE(second.Send(Get("/echo")));
    ASSERT_EQ(StatusOf(second.ReadResponse()), 200);

    RawHttpClient third(port_);
    const auto refused = third.ReadResponse();
    EXPECT_EQ(StatusOf(refused), 503) << refused;
    EXPECT_TRUE(third.ClosedWithin(20s));

    first.reset();
    // The freed place is given to the next client once the service has seen the close.
    bool served = false;
    for (int attempt = 0; attempt < 200 && !served; ++attempt) {
        RawHttpClient next(port_);
        next.Send(Get("/echo", true));
        served = StatusOf(next.ReadResponse()) == 200;
        if (!served)
            std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(served);
}

// The count of all connections stands above the count per address: clients from a second
// loopback address are refused once the service holds its total, with room left for that
// address.
TEST_F(HttpServiceTest, ConnectionsBeyondTheTotalAreAnswered503WhateverTheirAddress) {
    HttpLimits limits;
    limits.connectionsPerAddress = 2;
    limits.connections = 3;
    StartService(limits);
    std::vector<std::unique_ptr<RawHttpClient>> held;
    for (const char* from : {"127.0.0.1", "127.0.0.1", "127.0.0.2"}) {
        held.push_back(std::make_unique<RawHttpClient>(port_, from));
        ASSERT_TRUE(held.back()->Send(Get("/echo"))) << from;
        const auto answer = held.back()->ReadResponse();
        ASSERT_EQ(StatusOf(answer), 200) << from << ": " << answer;
        EXPECT_NE(BodyOf(answer).find("from " + std::string(from)), std::string::npos) << answer;
    }
    RawHttpClient beyond(port_, "127.0.0.2");
    const auto refused = beyond.ReadResponse();
    EXPECT_EQ(StatusOf(refused), 503) << refused;
}

// One deadline from a request's first byte to its last: a client that sends a byte now and
// then is never idle for long, and is cut all the same.
TEST_F(HttpServiceTest, ATrickleThatNeverPausesLongIsCutAtTheRequestTime) {
    HttpLimits limits;
    limits.request = 300ms;
    StartService(limits);
    RawHttpClient trickling(port_);
    // A head far below its size limit in the 20 s the test trickles, and never 30 s (the idle
    // limit) without a byte.
    const std::string head = "GET /echo HTTP/1.1\r\nHost: x\r\nX-Fill: ";
    const auto until = std::chrono::steady_clock::now() + 20s;
    bool cut = false;
    for (std::size_t sent = 0; !cut && std::chrono::steady_clock::now() < until; ++sent) {
        cut = !trickling.Send(sent < head.size() ? head.substr(sent, 1) : "a");
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(cut) << "a request still open after 20 s of trickling";
    EXPECT_TRUE(trickling.ClosedWithin(20s));
}

TEST_F(HttpServiceTest, StopEndsConnectionsAndALaterReplyDoesNothing) {
    StartService();
    RawHttpClient waiting(port_);
    ASSERT_TRUE(waiting.Send(Get("/later")));
    ASSERT_TRUE(LaterHeld(1));
    service_->Stop();
    EXPECT_TRUE(waiting.ClosedWithin(20s));
    later_.front()(ApiResponse{});
    service_.reset();
    later_.front()(ApiResponse{});
    EXPECT_FALSE(RawHttpClient(port_).Connected());
}

TEST_F(HttpServiceTest, TheLocalSocketAnswersItsOwnUserOnly) {
    test::TempDir dir;
    const std::string folder = dir.File("run");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/tolvard.sock";
    HttpService service({}, [](ApiRequest request, Reply reply) {
        ApiResponse response;
        response.body = request.peerAddress;
        reply(response);
    });
    std::string error;
    ASSERT_TRUE(service.ListenUnix(path, error)) << error;
    service.Start();

    RawHttpClient own(path);
    ASSERT_TRUE(own.Send(Get("/state")));
    EXPECT_EQ(BodyOf(own.ReadResponse()), "unix");

    if (geteuid() == 0) {
        // Root may connect to anything; another user is refused by the service itself.
        ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
        ASSERT_EQ(chmod(path.c_str(), 0777), 0);
        const int status = test::InChildProcessWithoutPrivileges(folder, [&] {
            RawHttpClient stranger(path);
            if (!stranger.Connected())
                return 2;
            stranger.Send(Get("/state"));
            return StatusOf(stranger.ReadResponse()) == 403 ? 0 : 3;
        });
        EXPECT_EQ(status, 0);
    }
}

TEST_F(HttpServiceTest, TheLocalSocketNeedsAFolderOfItsOwnAndSparesOtherFiles) {
    test::TempDir dir;
    HttpService service({}, [](ApiRequest, Reply) {});
    std::string error;
    const std::string open = dir.File("open");
    ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
    EXPECT_FALSE(service.ListenUnix(open + "/tolvard.sock", error));
    EXPECT_NE(error.find("open to other users"), std::string::npos) << error;

    const std::string own = dir.File("own");
    ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
    const std::string file = own + "/tolvard.sock";
    test::WriteFile(file, "keep");
    EXPECT_FALSE(service.ListenUnix(file, error));
    EXPECT_NE(error.find("is not a socket"), std::string::npos) << error;
}

}  // namespace
}  // namespace tolvar::api
