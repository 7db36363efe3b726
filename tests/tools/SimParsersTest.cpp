// The stand-in server must speak the layouts the program's own parsers read: these tests run
// the real server and feed its answers to those parsers, so a drift on either side shows here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "SimSession.h"
#include "monitor/ColumnTables.h"
#include "monitor/ParseGAnswer.h"
#include "monitor/ParseVcAnswer.h"
#include "monitor/ParseVsAnswer.h"

namespace tolvar::test {
namespace {

class SimParsers : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.Start({"TOLVAR_SIM_SERVERS=12", "TOLVAR_SIM_CLIENTS=25"}));
    }
    void TearDown() override { EXPECT_TRUE(sim_.Quit()); }

    SimSession sim_;
};

TEST_F(SimParsers, KnownServersFillEveryColumnAndTheTotals) {
    const VsAnswer all = ParseVsAnswer(sim_.Query("vs\n"), false, {});
    ASSERT_EQ(all.rows.size(), 12u);
    std::set<std::string> numbers;
    for (const KnownServerRow& row : all.rows) {
        for (const std::string& cell : CellsOf(row, kKnownServerColumns)) {
            EXPECT_FALSE(cell.empty()) << row.num;
        }
        EXPECT_THAT(row.port, ::testing::MatchesRegex("[0-9]+"));
        numbers.insert(row.num);
    }
    EXPECT_EQ(numbers.size(), 12u);
    EXPECT_THAT(all.totals.totalUsers, ::testing::MatchesRegex("[0-9]+"));
    EXPECT_THAT(all.totals.files, ::testing::MatchesRegex("[0-9]+"));
    EXPECT_THAT(all.totals.workingServers, ::testing::MatchesRegex("[0-9]+"));

    // "working only" lists fewer servers and leaves the network totals as they were.
    const VsAnswer working = ParseVsAnswer(sim_.Query("vs working\n"), true, all.totals);
    EXPECT_EQ(working.rows.size(), static_cast<std::size_t>(std::stoi(all.totals.workingServers)));
    EXPECT_LT(working.rows.size(), all.rows.size());
    EXPECT_EQ(working.totals, all.totals);
}

TEST_F(SimParsers, ClientsCarryTheirLowIdAndHonourTheCount) {
    const std::vector<ClientRow> clients = ParseVcAnswer(sim_.Query("vc"));
    ASSERT_EQ(clients.size(), 25u);
    int low = 0;
    for (const ClientRow& row : clients) {
        EXPECT_FALSE(row.name.empty());
        EXPECT_THAT(row.low, ::testing::AnyOf("yes", "no"));
        EXPECT_EQ(row.id.find('*'), std::string::npos);
        low += row.low == "yes";
    }
    EXPECT_GT(low, 0);
    EXPECT_LT(low, 25);

    EXPECT_EQ(ParseVcAnswer(sim_.Query("vc 5")).size(), 5u);
}

TEST_F(SimParsers, StatisticsAgreeWithTheLists) {
    const std::vector<ClientRow> clients = ParseVcAnswer(sim_.Query("vc"));
    const VsAnswer servers = ParseVsAnswer(sim_.Query("vs\n"), false, {});
    const ServerStats stats = ParseGAnswer(sim_.Query("g"), {});
    EXPECT_EQ(stats.connectedClients, std::to_string(clients.size()));
    EXPECT_EQ(stats.servers, std::to_string(servers.rows.size()));
    EXPECT_EQ(stats.workingServers, servers.totals.workingServers);
    for (const std::string* field :
         {&stats.zlibClients, &stats.eMuleClients, &stats.mlTolvarClients, &stats.filesShared}) {
        EXPECT_THAT(*field, ::testing::MatchesRegex("[0-9]+"));
    }
}

}  // namespace
}  // namespace tolvar::test
