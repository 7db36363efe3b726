#include "BothSessionsFixture.h"

#include <QTest>

#include "network/ApiLink.h"

namespace tolvar::test {

void BothSessionsFixture::SetUp() {
    if (GetParam() != SessionKind::kRemote) {
        return;
    }
    std::string error;
    std::unique_ptr<ApiLink> link = MakeApiLink(error);
    ASSERT_NE(link, nullptr) << error;
    remote_ = std::make_unique<RemoteSession>(ui_, std::move(link));
    current_ = remote_.get();
}

void BothSessionsFixture::Launch(const std::string& options) {
    if (GetParam() != SessionKind::kRemote) {
        MonitoringFixture::Launch(options);
        return;
    }
    const std::string folder = sim_.Dir().Path();
    ServedTolvard::MakeServerFolder(
        folder, "[sim]\nrecord=" + sim_.Dir().File("received.txt") + "\nsilent=1\n" + options);
    tolvard_ = std::make_unique<ServedTolvard>(folder);
    const std::string token = tolvard_->NewToken("pages");
    ASSERT_FALSE(token.empty());
    ASSERT_TRUE(tolvard_->Start()) << tolvard_->Output();
    remote_->Connect({tolvard_->Base(), token, ""});
    ASSERT_TRUE(AwaitWith(*tolvard_, [&] {
        return remote_->Link().status == SessionLink::Status::kConnected && remote_->IsRunning();
    })) << tolvard_->Output();
}

std::string SessionKindName(const ::testing::TestParamInfo<SessionKind>& info) {
    return info.param == SessionKind::kLocal ? "Local" : "Remote";
}

}  // namespace tolvar::test
