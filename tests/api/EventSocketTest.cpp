#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "EventSocketClient.h"
#include "RawHttpClient.h"
#include "api/HttpService.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar::api {
namespace {

using namespace std::chrono_literals;
using test::EventSocketClient;

// "/events" becomes an events socket for a client whose Origin is "http://own"; others get 403.
// The channels are kept for the test to send on.
class EventSocketTest : public ::testing::Test {
  protected:
    void StartService(HttpLimits limits = {}) {
        service_ = std::make_unique<HttpService>(limits, [this](ApiRequest request, Reply reply) {
            const std::string* origin = request.Header("origin");
            if (request.path != "/events" || !request.webSocket || !origin ||
                *origin != "http://own") {
                reply(ErrorResponse(403, "forbidden", "not here"));
                return;
            }
            ApiResponse response;
            response.upgrade = [this](std::shared_ptr<EventChannel> channel) {
                std::lock_guard lock(mutex_);
                channels_.push_back(std::move(channel));
                changed_.notify_all();
            };
            reply(std::move(response));
        });
        std::string error;
        ASSERT_TRUE(service_->ListenTcp("127.0.0.1", 0, error)) << error;
        service_->Start();
        port_ = service_->TcpPort();
    }

    std::shared_ptr<EventChannel> Channel(std::size_t index) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 20s, [&] { return channels_.size() > index; });
        return channels_.size() > index ? channels_[index] : nullptr;
    }

    std::unique_ptr<HttpService> service_;
    std::uint16_t port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<EventChannel>> channels_;
};

TEST_F(EventSocketTest, MessagesSentFromAnyThreadArriveInOrder) {
    StartService();
    EventSocketClient client;
    ASSERT_EQ(client.Connect(port_, "/events?after=7", "http://own"), "");
    auto channel = Channel(0);
    ASSERT_TRUE(channel);
    std::thread([channel] {
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(channel->Send("{\"seq\":" + std::to_string(i) + "}"));
    }).join();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(client.Read(), "{\"seq\":" + std::to_string(i) + "}");

    test::RawHttpClient foreign(port_);
    foreign.Send(
        "GET /events HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: upgrade\r\n"
        "Sec-WebSocket-Key: jlUWJG3lJU8aHUVe0b+hZw==\r\nSec-WebSocket-Version: 13\r\n"
        "Origin: http://evil\r\n\r\n");
    const auto refused = foreign.ReadResponse();
    EXPECT_EQ(test::StatusOf(refused), 403) << refused;
}

TEST_F(EventSocketTest, AClientThatStopsReadingIsDroppedWhileOthersGoOn) {
    HttpLimits limits;
    limits.eventQueueBytes = 64 * 1024;
    StartService(limits);
    EventSocketClient slow;
    ASSERT_EQ(slow.Connect(port_, "/events", "http://own", true), "");
    auto slowChannel = Channel(0);
    EventSocketClient fast;
    ASSERT_EQ(fast.Connect(port_, "/events", "http://own"), "");
    auto fastChannel = Channel(1);
    ASSERT_TRUE(slowChannel && fastChannel);

    const std::string line(8 * 1024, 'x');
    int sent = 0;
    // The kernel's buffers take some megabytes before the queue fills; a bound keeps a broken
    // drop from running forever.
    while (slowChannel->Send(line) && sent < 100'000) {
        ++sent;
        ASSERT_TRUE(fastChannel->Send(std::to_string(sent)));
        ASSERT_EQ(fast.Read(), std::to_string(sent));
    }
    EXPECT_LT(sent, 100'000) << "the slow client was never dropped";
    EXPECT_FALSE(slowChannel->Open());
    EXPECT_FALSE(slowChannel->Send("more"));
    EXPECT_TRUE(fastChannel->Send("still here"));
    EXPECT_EQ(fast.Read(), "still here");
}

// What a client sends is read only to keep the socket going, up to the message limit: a
// message within it changes nothing, one beyond it ends the socket.
TEST_F(EventSocketTest, AClientMessageBeyondItsLimitEndsTheSocket) {
    HttpLimits limits;
    limits.eventMessageBytes = 1024;
    StartService(limits);
    EventSocketClient client;
    ASSERT_EQ(client.Connect(port_, "/events", "http://own"), "");
    auto channel = Channel(0);
    ASSERT_TRUE(channel);
    ASSERT_TRUE(client.Send(std::string(1024, 'a')));
    ASSERT_TRUE(channel->Send("after the largest"));
    EXPECT_EQ(client.Read(), "after the largest");
    EXPECT_TRUE(channel->Open());

    ASSERT_TRUE(client.Send(std::string(1025, 'a')));
    EXPECT_EQ(client.Read(), std::nullopt);
    EXPECT_EQ(client.CloseCode(), 1009) << "closed by the service as too big";
    for (int i = 0; i < 2000 && channel->Open(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(channel->Open());
}

TEST_F(EventSocketTest, AClosedOrStoppedChannelSendsNothing) {
    StartService();
    EventSocketClient client;
    ASSERT_EQ(client.Connect(port_, "/events", "http://own"), "");
    auto channel = Channel(0);
    ASSERT_TRUE(channel);
    channel->Close();
    EXPECT_FALSE(client.Read()) << "the service closed it";
    EXPECT_FALSE(channel->Send("late"));

    EventSocketClient second;
    ASSERT_EQ(second.Connect(port_, "/events", "http://own"), "");
    auto open = Channel(1);
    service_.reset();
    EXPECT_FALSE(open->Send("after the end"));
    EXPECT_FALSE(open->Open());
}

// A certificate for 127.0.0.1, made for the test by openssl.
struct TestCertificate {
    test::TempDir dir;
    std::string certificate = dir.File("cert.pem");
    std::string key = dir.File("key.pem");
    bool Make() {
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 "
            "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
            key + " -out " + certificate + " > " + dir.File("openssl.log") + " 2>&1";
        return std::system(command.c_str()) == 0;
    }
};

TEST(HttpServiceTls, AnswersOverTlsWithItsCertificateAndRefusesAKeyOfAnother) {
    TestCertificate made;
    ASSERT_TRUE(made.Make()) << test::ReadFile(made.dir.File("openssl.log"));
    HttpService service({}, [](ApiRequest request, Reply reply) {
        ApiResponse response;
        response.contentType = "text/plain";
        response.body = request.overTls ? "over tls" : "plain";
        reply(response);
    });
    std::string error;
    ASSERT_TRUE(service.UseTls(made.certificate, made.key, error)) << error;
    ASSERT_TRUE(service.ListenTcp("127.0.0.1", 0, error)) << error;
    service.Start();
    const auto out = made.dir.File("curl.out");
    const std::string curl =
        "curl --silent --show-error --max-time 20 --cacert " + made.certificate +
        " https://127.0.0.1:" + std::to_string(service.TcpPort()) + "/state > " + out + " 2>&1";
    EXPECT_EQ(std::system(curl.c_str()), 0) << test::ReadFile(out);
    EXPECT_EQ(test::ReadFile(out), "over tls");

    // A plain client on the TLS port gets no answer it could take for one.
    test::RawHttpClient plain(service.TcpPort());
    plain.Send(test::Get("/state"));
    EXPECT_EQ(test::StatusOf(plain.ReadResponse()), 0);

    TestCertificate other;
    ASSERT_TRUE(other.Make());
    HttpService mismatched({}, [](ApiRequest, Reply) {});
    EXPECT_FALSE(mismatched.UseTls(made.certificate, other.key, error));
    EXPECT_NE(error.find("does not belong"), std::string::npos) << error;
    EXPECT_FALSE(mismatched.UseTls(made.dir.File("missing.pem"), made.key, error));
}

}  // namespace
}  // namespace tolvar::api
