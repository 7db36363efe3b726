// The session through a service against the real tolvard with the stand-in server on 127.0.0.1:
// a command and its answer with a token and with the password, eserver's output in the log,
// start and stop told by the state, a service that is killed (told, commands refused with a
// message, back by itself once it listens again), and credentials the service refuses.
#include "remote/RemoteSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ServedTolvard.h"
#include "console/SessionUi.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "network/ApiLink.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The user interface of a session without a window: its messages and news are counted.
class RecordingUi : public SessionUi {
  public:
    void ShowErrorText(const std::string&, std::stop_token) override {}
    void DeliverOutput(const ReceiverHandle& receiver, const ServerAnswer& answer,
                       std::stop_token) override {
        DeliverTo(receiver, answer);
    }
    void RunStoppingDialog(const std::function<bool()>&) override {}
    void CloseStoppingDialog() override {}
    void ShowApplicationMessage(const std::string& text) override { messages.push_back(text); }
    void ServerStateChanged() override { ++changes; }

    std::vector<std::string> messages;
    int changes = 0;
};

class Answers : public OutputReceiver {
  public:
    void OnServerOutput(const ServerAnswer& answer) override { got.push_back(answer); }
    std::vector<ServerAnswer> got;
};

class RemoteSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::ServedTolvard::MakeServerFolder(
            folder_.Path(), "[sim]\nrecord=" + folder_.File("received.txt") + "\n");
        token_ = tolvard_.NewToken("window");
        ASSERT_FALSE(token_.empty());
        ASSERT_TRUE(tolvard_.Start()) << tolvard_.Output();
    }

    std::unique_ptr<RemoteSession> Connected(const ServiceAddress& address) {
        std::string error;
        auto session = std::make_unique<RemoteSession>(ui_, MakeApiLink(error));
        session->Connect(address);
        EXPECT_TRUE(Await([&] {
            return session->Link().status == SessionLink::Status::kConnected &&
                   session->IsRunning();
        })) << tolvard_.Output();
        return session;
    }
    ServiceAddress WithToken() const { return {tolvard_.Base(), token_, ""}; }

    template <class Condition>
    bool Await(Condition done) {
        return test::AwaitWith(tolvard_, done);
    }

    // Sends `command` and waits for its answer.
    std::optional<ServerAnswer> Ask(RemoteSession& session, const std::string& command) {
        auto answers = std::make_shared<Answers>();
        if (!session.CommandQuery(command, answers)) {
            return std::nullopt;
        }
        if (!Await([&] { return !answers->got.empty(); })) {
            return std::nullopt;
        }
        return answers->got.front();
    }

    static std::string LogText(OutputLog& log) {
        std::string text;
        for (const OutputLog::Line& line : log.LinesAfter(0)) {
            text += line.text + "\n";
        }
        return text;
    }

    test::TempDir folder_;
    test::ServedTolvard tolvard_{folder_.Path()};
    std::string token_;
    RecordingUi ui_;
};

TEST_F(RemoteSessionTest, ACommandIsAnsweredAndEserversOutputReachesTheLogWithEitherCredential) {
    const std::vector<ServiceAddress> addresses = {WithToken(),
                                                   {tolvard_.Base(), "", tolvard_.Password()}};
    for (const ServiceAddress& address : addresses) {
        SCOPED_TRACE(address.token.empty() ? "password" : "token");
        auto session = Connected(address);
        EXPECT_EQ(DescribeSession(*session), DescribeServerState(session->State()));
        EXPECT_GT(session->StartTime(), 0);
        const std::optional<ServerAnswer> answer = Ask(*session, "g");
        ASSERT_TRUE(answer.has_value());
        EXPECT_THAT(answer->text, HasSubstr("server statistics"));
        EXPECT_TRUE(answer->complete);
        // The answer shows in the output too, after the run's own start, as in a local log.
        EXPECT_TRUE(Await([&] {
            return LogText(session->Log()).find("server statistics") != std::string::npos;
        })) << LogText(session->Log());
        EXPECT_THAT(LogText(session->Log()), StartsWith("starting "));
        // A text of more than one line is refused before it leaves.
        EXPECT_FALSE(session->CommandQuery("g\nquit", {}));
    }
    EXPECT_EQ(test::ReadFile(folder_.File("received.txt")), "g\ng\n");
    EXPECT_THAT(ui_.messages, IsEmpty());
}

TEST_F(RemoteSessionTest, StopAndStartAreToldByTheState) {
    auto session = Connected(WithToken());
    const ServerState first = session->State();
    const int changes = ui_.changes;
    session->QuitServer();
    ASSERT_TRUE(Await([&] { return session->State().phase == ServerState::Phase::kStopped; }));
    EXPECT_GT(ui_.changes, changes);
    EXPECT_FALSE(session->IsRunning());

    session->LaunchServer();
    ASSERT_TRUE(Await([&] { return session->IsRunning(); }));
    EXPECT_EQ(session->State().run, first.run + 1);
    EXPECT_GE(session->StartTime(), first.since);
    EXPECT_TRUE(Await([&] {
        return LogText(session->Log()).find("eserver stopped") != std::string::npos;
    })) << LogText(session->Log());
    EXPECT_THAT(ui_.messages, IsEmpty());
}

TEST_F(RemoteSessionTest, AKilledServiceIsToldCommandsAreRefusedAndTheSessionComesBackByItself) {
    auto session = Connected(WithToken());
    const std::uint16_t port = tolvard_.Port();
    const int changes = ui_.changes;
    tolvard_.Kill();
    ASSERT_TRUE(Await([&] { return session->Link().status == SessionLink::Status::kLost; }));
    EXPECT_GT(ui_.changes, changes);
    const std::string where = "127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(DescribeSession(*session), "connection to " + where + " lost, reconnecting");
    // The state stays as it was last known; nothing is sent meanwhile, and the operator is told.
    EXPECT_TRUE(session->IsRunning());
    auto answers = std::make_shared<Answers>();
    EXPECT_FALSE(session->CommandQuery("g", answers));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_THAT(ui_.messages[0],
                StartsWith("No connection to the service at " + where + "; nothing was sent. ("));
    // A page that waits for the answer gets an empty one, as when eserver ends mid-answer.
    ASSERT_TRUE(Await([&] { return !answers->got.empty(); }));
    EXPECT_EQ(answers->got[0].text, "");
    EXPECT_FALSE(answers->got[0].complete);
    EXPECT_THAT(LogText(session->Log()), HasSubstr("connection to " + where + " lost"));

    // The service back on its address: the session finds it without being asked.
    ASSERT_TRUE(tolvard_.Start(port)) << tolvard_.Output();
    ASSERT_TRUE(Await([&] {
        return session->Link().status == SessionLink::Status::kConnected && session->IsRunning();
    }));
    const std::optional<ServerAnswer> answer = Ask(*session, "g");
    ASSERT_TRUE(answer.has_value());
    EXPECT_THAT(answer->text, HasSubstr("server statistics"));
    EXPECT_THAT(LogText(session->Log()), HasSubstr("connected to " + where + " again"));
    EXPECT_EQ(ui_.messages.size(), 1u);
}

TEST_F(RemoteSessionTest, CredentialsTheServiceRefusesAreToldAndNotTriedAgain) {
    const std::vector<ServiceAddress> addresses = {{tolvard_.Base(), "not-a-token", ""},
                                                   {tolvard_.Base(), "", "wrong"}};
    for (const ServiceAddress& address : addresses) {
        std::string error;
        RemoteSession session(ui_, MakeApiLink(error));
        session.Connect(address);
        ASSERT_TRUE(Await([&] { return session.Link().status == SessionLink::Status::kRefused; }));
        EXPECT_EQ(
            DescribeSession(session),
            "the service at 127.0.0.1:" + std::to_string(tolvard_.Port()) + " refused the login");
        EXPECT_FALSE(session.IsRunning());
        EXPECT_FALSE(session.CommandQuery("g", {}));
    }
    EXPECT_EQ(ui_.messages.size(), 2u);
    EXPECT_EQ(test::ReadFile(folder_.File("received.txt")), "");
}

}  // namespace
}  // namespace tolvar
