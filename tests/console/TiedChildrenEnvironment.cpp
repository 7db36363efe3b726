// Every child of this test program is started the way tolvard starts eserver: tied to the
// program by the parent-death signal, through its own fork instead of posix_spawn. The
// redirector's tests then hold for that start as well.
#include <gtest/gtest.h>

#include "console/SpawnChild.h"

namespace {

class TiedChildren : public ::testing::Environment {
  public:
    void SetUp() override { tolvar::KillChildrenWithProgram(); }
};

const ::testing::Environment* const kTiedChildren =
    ::testing::AddGlobalTestEnvironment(new TiedChildren);

}  // namespace
