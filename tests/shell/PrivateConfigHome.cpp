// The main window remembers its place in the user's configuration directory when it closes, and
// takes it up again when it opens. Each test gets a configuration directory of its own, so none
// leaves a file in the home directory and none opens where an earlier test closed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "fixtures/TempDir.h"

namespace {

class PrivateConfigHome : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo& /*test*/) override {
        dir_ = std::make_unique<tolvar::test::TempDir>();
        ::setenv("XDG_CONFIG_HOME", dir_->Path().c_str(), 1);
    }
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override {
        ::unsetenv("XDG_CONFIG_HOME");
        dir_.reset();
    }

  private:
    std::unique_ptr<tolvar::test::TempDir> dir_;
};

[[maybe_unused]] const bool kPrivateConfigHome = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PrivateConfigHome);
    return true;
}();

}  // namespace
