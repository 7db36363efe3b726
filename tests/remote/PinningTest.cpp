// Pinned certificates of services, like ssh's known hosts: the real tolvard over TLS with
// certificates made here by openssl, and the file of pins in a temporary folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ServedTolvard.h"
#include "console/SessionUi.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "network/ApiLink.h"
#include "remote/KnownServices.h"
#include "remote/RemoteSession.h"

namespace tolvar {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string MakeCertificate(const test::TempDir& dir, const std::string& name) {
    return test::ServedTolvard::MakeCertificate(dir.Path(), name);
}

void ServeWith(const std::string& folder, const test::TempDir& dir, const std::string& name) {
    test::ServedTolvard::ServeWithTls(folder, dir.Path(), name);
}

// A session's user interface without a window.
class QuietUi : public SessionUi {
  public:
    void ShowErrorText(const std::string&, std::stop_token) override {}
    void DeliverOutput(const ReceiverHandle& receiver, const ServerAnswer& answer,
                       std::stop_token) override {
        DeliverTo(receiver, answer);
    }
    void RunStoppingDialog(const std::function<bool()>&) override {}
    void CloseStoppingDialog() override {}
    void ShowApplicationMessage(const std::string&) override {}
    void ServerStateChanged() override {}
};

// A link that judges by the pins of `path` as they stand on disk.
std::unique_ptr<ApiLink> PinnedLink(const std::string& path) {
    std::string error;
    std::unique_ptr<ApiLink> link = MakeApiLink(error);
    EXPECT_NE(link, nullptr) << error;
    auto known = std::make_shared<KnownServices>(path);
    known->Load();
    link->SetPeerCheck([known](const std::string& hostPort, const std::string& fingerprint) {
        return JudgePeer(*known, hostPort, fingerprint);
    });
    return link;
}

// One request over a new link, judged by the pins of `path` as they stand on disk.
ApiAnswer Ask(test::ServedTolvard& tolvard, const std::string& path) {
    std::unique_ptr<ApiLink> link = PinnedLink(path);
    link->SetBase(tolvard.Base());
    std::optional<ApiAnswer> answer;
    link->Send({"GET", "/api/state", "", {}, std::chrono::seconds(30)},
               [&answer](ApiAnswer got) { answer = std::move(got); });
    EXPECT_TRUE(test::AwaitWith(tolvard, [&] { return answer.has_value(); }));
    return answer.value_or(ApiAnswer{});
}

TEST(PinningTest, FirstUseIsAskedThePinGoesOnAndAnotherCertificateIsRefused) {
    test::TempDir dir;
    const std::string first = MakeCertificate(dir, "first");
    const std::string second = MakeCertificate(dir, "second");
    ASSERT_EQ(first.size(), 71u) << "openssl made no certificate";
    ASSERT_EQ(second.size(), 71u);
    test::TempDir folder;
    test::ServedTolvard::MakeServerFolder(folder.Path());
    ServeWith(folder.Path(), dir, "first");
    test::ServedTolvard tolvard(folder.Path());
    const std::string token = tolvard.NewToken("window");
    ASSERT_TRUE(tolvard.Start()) << tolvard.Output();
    ASSERT_EQ(tolvard.Base().rfind("https://", 0), 0u) << tolvard.Base();
    const std::string hostPort = "127.0.0.1:" + std::to_string(tolvard.Port());
    const std::string pins = dir.File("config/tolvar-control/known-services");

    // First use: nothing reaches the service until the operator accepts the fingerprint shown.
    const ApiAnswer unknown = Ask(tolvard, pins);
    EXPECT_EQ(unknown.status, 0);
    EXPECT_EQ(unknown.peer, PeerJudgement::Verdict::kFirstUse);
    EXPECT_EQ(unknown.peerFingerprint, first);
    EXPECT_THAT(unknown.error, HasSubstr(first));
    KnownServices accepted(pins);
    ASSERT_TRUE(accepted.Load());
    std::string error;
    ASSERT_TRUE(accepted.Pin(hostPort, unknown.peerFingerprint, error)) << error;
    struct stat status {};
    ASSERT_EQ(::stat(pins.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Pinned: this connection and the next go on to the service (which asks for a login).
    EXPECT_EQ(Ask(tolvard, pins).status, 401);
    EXPECT_EQ(Ask(tolvard, pins).status, 401);
    // A session over the pinned link: its requests and its events socket.
    QuietUi ui;
    auto session = std::make_unique<RemoteSession>(ui, PinnedLink(pins));
    session->Connect({tolvard.Base(), token, ""});
    EXPECT_TRUE(test::AwaitWith(tolvard, [&] {
        return session->Link().status == SessionLink::Status::kConnected;
    })) << session->Link().why;

    // The service comes back on its port with another key: refused, both fingerprints named.
    const std::string before = test::ReadFile(pins);
    tolvard.Kill();
    ServeWith(folder.Path(), dir, "second");
    ASSERT_TRUE(tolvard.Start(tolvard.Port())) << tolvard.Output();
    const ApiAnswer changed = Ask(tolvard, pins);
    EXPECT_EQ(changed.status, 0);
    EXPECT_EQ(changed.peer, PeerJudgement::Verdict::kRefused);
    EXPECT_THAT(changed.error, HasSubstr("not the one pinned"));
    EXPECT_THAT(changed.error, HasSubstr("pinned " + first));
    EXPECT_THAT(changed.error, HasSubstr("offered " + second));
    EXPECT_EQ(test::ReadFile(pins), before);
    // The session that was connected finds the new key refused, and does not ask again.
    EXPECT_TRUE(test::AwaitWith(tolvard, [&] {
        return session->Link().status == SessionLink::Status::kRefused;
    })) << session->Link().why;
    EXPECT_THAT(session->Link().why, HasSubstr("offered " + second));

    // The events socket is held to the same pin.
    std::string why;
    bool opened = false;
    std::unique_ptr<ApiLink> link = PinnedLink(pins);
    link->SetBase(tolvard.Base());
    ApiLink::Events events;
    events.opened = [&opened] { opened = true; };
    events.closed = [&why](std::string said) { why = std::move(said); };
    link->Open("/api/events", {}, std::move(events), std::chrono::seconds(10));
    ASSERT_TRUE(test::AwaitWith(tolvard, [&] { return !why.empty(); }));
    EXPECT_FALSE(opened);
    EXPECT_THAT(why, HasSubstr("offered " + second));
}

TEST(PinningTest, WithoutACheckNoCertificateIsTrusted) {
    test::TempDir dir;
    ASSERT_FALSE(MakeCertificate(dir, "only").empty());
    test::TempDir folder;
    test::ServedTolvard::MakeServerFolder(folder.Path());
    ServeWith(folder.Path(), dir, "only");
    test::ServedTolvard tolvard(folder.Path());
    ASSERT_TRUE(tolvard.Start()) << tolvard.Output();
    std::string error;
    std::unique_ptr<ApiLink> link = MakeApiLink(error);
    ASSERT_NE(link, nullptr) << error;
    link->SetBase(tolvard.Base());
    std::optional<ApiAnswer> answer;
    link->Send({"GET", "/api/state", "", {}, std::chrono::seconds(30)},
               [&answer](ApiAnswer got) { answer = std::move(got); });
    ASSERT_TRUE(test::AwaitWith(tolvard, [&] { return answer.has_value(); }));
    EXPECT_EQ(answer->status, 0);
    EXPECT_EQ(answer->peer, PeerJudgement::Verdict::kRefused);
}

constexpr char kPinA[] = "sha256:00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr char kPinB[] = "sha256:ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";

TEST(KnownServicesTest, ADamagedFileLosesNothingAndSaysSo) {
    test::TempDir dir;
    const std::string path = dir.File("known-services");
    const std::string damaged = std::string("# mine\nhost.example:443 ") + kPinA +
                                "\nhalf a line\n\nother:1 sha256:nothex\n";
    test::WriteFile(path, damaged);
    KnownServices known(path);
    ASSERT_TRUE(known.Load());
    EXPECT_THAT(known.Problem(), HasSubstr("kept as they stand"));
    EXPECT_THAT(known.Problem(), HasSubstr("(2, the first is line 3)"));
    EXPECT_EQ(known.Judge("host.example:443", kPinA).verdict, KnownServices::Verdict::kSame);
    EXPECT_EQ(known.Judge("other:1", kPinA).verdict, KnownServices::Verdict::kUnknown);
    std::string error;
    ASSERT_TRUE(known.Pin("new:4680", kPinB, error)) << error;
    EXPECT_EQ(test::ReadFile(path), damaged + "new:4680 " + kPinB + "\n");
    // Accepting a new certificate replaces the pin in its place.
    ASSERT_TRUE(known.Pin("host.example:443", kPinB, error)) << error;
    EXPECT_THAT(test::ReadFile(path),
                HasSubstr(std::string("# mine\nhost.example:443 ") + kPinB + "\nhalf a line\n"));
}

TEST(KnownServicesTest, AFileItCannotReadOrALinkInItsPlaceIsNeverWritten) {
    test::TempDir dir;
    const std::string target = dir.File("elsewhere");
    test::WriteFile(target, std::string("kept:1 ") + kPinA + "\n");
    const std::string link = dir.File("known-services");
    std::filesystem::create_symlink(target, link);
    KnownServices throughLink(link);
    EXPECT_FALSE(throughLink.Load());
    EXPECT_THAT(throughLink.Problem(), HasSubstr("is a link"));
    std::string error;
    EXPECT_FALSE(throughLink.Pin("new:1", kPinB, error));
    EXPECT_EQ(test::ReadFile(target), std::string("kept:1 ") + kPinA + "\n");

    const std::string large = dir.File("large");
    test::WriteFile(large, std::string(KnownServices::kMostFileBytes + 1, '#'));
    KnownServices tooLarge(large);
    EXPECT_FALSE(tooLarge.Load());
    EXPECT_FALSE(tooLarge.Pin("new:1", kPinB, error));
    EXPECT_EQ(std::filesystem::file_size(large), KnownServices::kMostFileBytes + 1);

    // A folder that is not there yet is made for the user alone.
    KnownServices fresh(dir.File("made/tolvar-control/known-services"));
    ASSERT_TRUE(fresh.Load());
    ASSERT_TRUE(fresh.Pin("new:1", kPinB, error)) << error;
    struct stat status {};
    ASSERT_EQ(::stat(dir.File("made/tolvar-control").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace tolvar
