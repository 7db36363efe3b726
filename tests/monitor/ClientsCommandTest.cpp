#include "monitor/ClientsCommand.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tolvar {
namespace {

struct CommandCase {
    ClientListOptions options;
    std::string command;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.command;
}

class ClientsCommandTable : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ClientsCommandTable, BuildsTheVcCommand) {
    EXPECT_EQ(ClientsCommand(GetParam().options), GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientsCommandTable,
    ::testing::Values(
        CommandCase{{}, "vc"}, CommandCase{{.limit = true}, "vc 100"},
        CommandCase{{.range = true}, "vc 80.145.0.0/16"},
        CommandCase{{.limit = true, .range = true}, "vc 100 80.145.0.0/16"},
        CommandCase{{.limit = true, .count = 10000}, "vc 10000"},
        CommandCase{{.limit = true, .count = 10, .range = true, .rangeText = "10.0.0.0/8"},
                    "vc 10 10.0.0.0/8"},
        // Options that are off contribute nothing, whatever their values.
        CommandCase{{.limit = false, .count = 7, .range = false, .rangeText = "x"}, "vc"}));

}  // namespace
}  // namespace tolvar
