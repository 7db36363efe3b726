#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MonitoringFixture.h"
#include "remote/RemoteSession.h"
#include "remote/ServedTolvard.h"

namespace tolvar::test {

enum class SessionKind { kLocal, kRemote };

// A page test once with each kind of session: the local one that runs the stand-in on pipes,
// and one through the real tolvard that runs the stand-in in the same folder, on 127.0.0.1. The
// page, what it is given and what the test checks are the same; so is what the stand-in
// records. A test is made for both with TEST_P and INSTANTIATE_TEST_SUITE_P(..., kBothSessions,
// SessionKindName).
class BothSessionsFixture : public MonitoringFixture,
                            public ::testing::WithParamInterface<SessionKind> {
  protected:
    void SetUp() override;
    // Starts the stand-in with only its answers on its output, plus `options` ([sim] lines):
    // as the local session's child, or under tolvard, to which the session then connects.
    void Launch(const std::string& options = "");
    Session& Current() { return *current_; }

    std::unique_ptr<ServedTolvard> tolvard_;
    std::unique_ptr<RemoteSession> remote_;
};

inline const auto kBothSessions = ::testing::Values(SessionKind::kLocal, SessionKind::kRemote);
std::string SessionKindName(const ::testing::TestParamInfo<SessionKind>& info);

}  // namespace tolvar::test
