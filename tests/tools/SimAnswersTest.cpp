// The stand-in server's answers, read the way the monitoring pages read them: by word position.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "AnswerReaders.h"
#include "SimSession.h"

namespace tolvar::test {
namespace {

bool IsNumber(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::int64_t Number(const std::string& text) {
    return IsNumber(text) ? std::stoll(text) : -1;
}

bool InDocumentationBlocks(const std::string& address) {
    for (const char* block : {"192.0.2.", "198.51.100.", "203.0.113."}) {
        const std::string prefix = block;
        if (address.rfind(prefix, 0) == 0) {
            const std::string host = address.substr(prefix.size());
            return IsNumber(host) && Number(host) >= 1 && Number(host) <= 254;
        }
    }
    return false;
}

class SimAnswers : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(sim_.Start({"TOLVAR_SIM_SILENT=1"})); }

    SimSession sim_;
};

TEST_F(SimAnswers, KnownServersFillEveryColumn) {
    const KnownServers all = ReadKnownServers(sim_.Query("vs"));
    ASSERT_EQ(all.rows.size(), 12u);
    std::int64_t users = 0;
    std::int64_t files = 0;
    for (std::size_t i = 0; i < all.rows.size(); ++i) {
        const KnownServerRow& row = all.rows[i];
        SCOPED_TRACE("row " + row.num);
        EXPECT_EQ(row.num, std::to_string(i + 1));
        EXPECT_TRUE(InDocumentationBlocks(row.ip)) << row.ip;
        EXPECT_TRUE(IsNumber(row.port)) << row.port;
        EXPECT_TRUE(IsNumber(row.users) && IsNumber(row.files));
        // Names of several words: the page shows the first one, or the address for a short one.
        EXPECT_TRUE(row.name.size() > 3 || row.name == row.ip) << row.name;
        users += Number(row.users);
        files += Number(row.files);
    }
    EXPECT_EQ(Number(all.totalUsers), users);
    EXPECT_EQ(Number(all.totalFiles), files);
}

TEST_F(SimAnswers, WorkingOnlyLeavesOutTheServersThatDoNotAnswer) {
    const KnownServers all = ReadKnownServers(sim_.Query("vs"));
    const KnownServers working = ReadKnownServers(sim_.Query("vs working"));
    ASSERT_FALSE(working.rows.empty());
    EXPECT_LT(working.rows.size(), all.rows.size());
    EXPECT_EQ(Number(all.workingServers), static_cast<std::int64_t>(working.rows.size()));
    // Every working row is the same row as in the full list, under its own number.
    std::map<std::string, const KnownServerRow*> byNumber;
    for (const KnownServerRow& row : all.rows) {
        byNumber[row.num] = &row;
    }
    std::set<std::string> shown;
    for (const KnownServerRow& row : working.rows) {
        ASSERT_TRUE(byNumber.count(row.num)) << row.num;
        const KnownServerRow& same = *byNumber[row.num];
        EXPECT_EQ(std::tie(row.ip, row.port, row.name, row.users, row.files),
                  std::tie(same.ip, same.port, same.name, same.users, same.files));
        EXPECT_GT(Number(row.users), 0);
        shown.insert(row.num);
    }
    for (const KnownServerRow& row : all.rows) {
        if (!shown.count(row.num)) {
            EXPECT_EQ(row.users, "0") << "a server left out still has users: " << row.num;
        }
    }
}

TEST_F(SimAnswers, ClientsFillEveryColumn) {
    const std::vector<ClientRow> rows = ReadClients(sim_.Query("vc"));
    ASSERT_EQ(rows.size(), 25u);
    std::set<std::string> lows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ClientRow& row = rows[i];
        SCOPED_TRACE("row " + row.num);
        EXPECT_EQ(row.num, std::to_string(i + 1));
        EXPECT_TRUE(InDocumentationBlocks(row.id)) << row.id;
        EXPECT_TRUE(IsNumber(row.version) && row.version.size() == 2) << row.version;
        EXPECT_TRUE(IsNumber(row.share)) << row.share;
        EXPECT_TRUE(IsNumber(row.searches)) << row.searches;
        EXPECT_FALSE(row.flags.empty());
        EXPECT_GT(row.name.size(), 2u);
        lows.insert(row.low);
    }
    EXPECT_EQ(lows, (std::set<std::string>{"no", "yes"}));
}

struct ClientQuery {
    const char* command;
    const char* range;  // what every listed client must be in; nullptr for any
    int limit;          // -1: all clients in the range
};

TEST_F(SimAnswers, ClientCountAndRangeLimitTheList) {
    const std::vector<ClientRow> all = ReadClients(sim_.Query("vc"));
    const ClientQuery queries[] = {
        {"vc 10", nullptr, 10},
        {"vc 0", nullptr, 0},
        {"vc 1000", nullptr, -1},
        {"vc 198.51.100.0/24", "198.51.100.", -1},
        {"vc 3 203.0.113.0/24", "203.0.113.", 3},
        {"vc 10 10.0.0.0/8", "10.", -1},
    };
    for (const ClientQuery& query : queries) {
        SCOPED_TRACE(query.command);
        std::vector<ClientRow> expected;
        for (const ClientRow& row : all) {
            if (query.range == nullptr || row.id.rfind(query.range, 0) == 0) {
                expected.push_back(row);
            }
        }
        if (query.limit >= 0 && expected.size() > static_cast<std::size_t>(query.limit)) {
            expected.resize(static_cast<std::size_t>(query.limit));
        }
        const std::vector<ClientRow> got = ReadClients(sim_.Query(query.command));
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].num, expected[i].num);
        }
    }
    EXPECT_FALSE(ReadClients(sim_.Query("vc 198.51.100.0/24")).empty());
}

TEST_F(SimAnswers, BadClientArgumentsListNobody) {
    for (const char* command : {"vc many", "vc 10 20", "vc 192.0.2.0/33", "vc 300.1.1.1"}) {
        const std::string answer = sim_.Query(command);
        EXPECT_TRUE(ReadClients(answer).empty()) << command;
        EXPECT_NE(answer.find("invalid argument"), std::string::npos) << command;
    }
}

TEST_F(SimAnswers, StatisticsAgreeWithTheListings) {
    const KnownServers servers = ReadKnownServers(sim_.Query("vs"));
    const std::vector<ClientRow> clients = ReadClients(sim_.Query("vc"));
    const ServerStats stats = ReadStats(sim_.Query("g"));

    std::int64_t shared = 0;
    std::map<std::string, std::int64_t> kinds;
    std::int64_t zlib = 0;
    for (const ClientRow& row : clients) {
        shared += Number(row.share);
        ++kinds[row.kind];
        zlib += row.zlib == "z:1" ? 1 : 0;
    }
    EXPECT_EQ(Number(stats.clients), static_cast<std::int64_t>(clients.size()));
    EXPECT_EQ(Number(stats.zlibClients), zlib);
    EXPECT_EQ(Number(stats.eMuleClients), kinds["eMule"]);
    EXPECT_EQ(Number(stats.mlTolvarClients), kinds["mlTolvar"]);
    EXPECT_GT(zlib, 0);
    EXPECT_GT(kinds["eMule"] * kinds["mlTolvar"], 0);
    EXPECT_EQ(Number(stats.files), shared);
    EXPECT_EQ(Number(stats.servers), static_cast<std::int64_t>(servers.rows.size()));
    EXPECT_EQ(stats.workingServers, servers.workingServers);
}

TEST_F(SimAnswers, StatisticsTellTheUptime) {
    const std::string answer = sim_.Query("g");
    const std::size_t at = answer.find("\nuptime ");
    ASSERT_NE(at, std::string::npos) << answer;
    const std::vector<std::string> words = Words(answer.substr(at + 1, answer.find('\n', at + 1)));
    ASSERT_GE(words.size(), 3u);
    EXPECT_TRUE(IsNumber(words[1])) << words[1];
    EXPECT_EQ(words[2], "s");
}

TEST_F(SimAnswers, AssignmentsAreConfirmedAndChangeTheState) {
    struct Case {
        const char* command;
        const char* reply;
    };
    const Case cases[] = {
        {"maxClients=321", "set maxClients=321\n"},
        {"LOWIDenable=true", "set LOWIDenable=true\n"},
        {"LOWIDpercent=45", "set LOWIDpercent=45\n"},
        {"hardLimit=2500", "set hardLimit=2500\n"},
        {"softLimit=2400", "set softLimit=2400\n"},
        {"zlib_enable=false", "set zlib_enable=false\n"},
        {"only_zlib_clients=true", "set only_zlib_clients=true\n"},
        {"zlib_complevel=4", "set zlib_complevel=4\n"},
        {"maxClients=many", "invalid value for maxClients: many\n"},
        {"zlib_enable=maybe", "invalid value for zlib_enable: maybe\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sim_.Query(c.command), c.reply);
    }
    const std::string stats = sim_.Query("g");
    for (const char* line : {"limits: maxClients 321, hardLimit 2500, softLimit 2400\n",
                             "lowid: enabled true, percent 45\n",
                             "compression: enabled false, clients only true, level 4\n"}) {
        EXPECT_NE(stats.find(line), std::string::npos) << line << "in\n" << stats;
    }
}

TEST_F(SimAnswers, UnknownCommandsAreRefusedShortly) {
    EXPECT_EQ(sim_.Query("status"), "unknown command: status\n");
    EXPECT_EQ(sim_.Query("vs all"), "vs: unknown option all (use: vs [working])\n");
    // A message is no listing: it gets no answer, only a log line (and silent has none).
    EXPECT_EQ(sim_.Query("m hello everybody"), "");
}

TEST(SimAnswersAmidLogs, ReadTheSameWithTheReportAndLogLinesAround) {
    SimSession quiet;
    ASSERT_TRUE(quiet.Start({"TOLVAR_SIM_SILENT=1"}));
    SimSession chatty;
    // A report line of many words, ticks between the answers, and the start output not yet
    // consumed: all of it lands in the first collected answer, as it would for the program.
    chatty.WriteIni(
        "[server]\ndesc=one two three four five six seven eight nine ten eleven twelve\n"
        "welcome[0]=x y z\n");
    ASSERT_TRUE(chatty.Start({"TOLVAR_SIM_LOG_INTERVAL_MS=5"}));

    const KnownServers quietServers = ReadKnownServers(quiet.Query("vs"));
    const KnownServers chattyServers = ReadKnownServers(chatty.Query("vs"));
    ASSERT_EQ(chattyServers.rows.size(), quietServers.rows.size());
    for (std::size_t i = 0; i < quietServers.rows.size(); ++i) {
        EXPECT_EQ(chattyServers.rows[i].name, quietServers.rows[i].name);
    }
    EXPECT_EQ(chattyServers.totalUsers, quietServers.totalUsers);
    EXPECT_EQ(ReadClients(chatty.Query("vc")).size(), ReadClients(quiet.Query("vc")).size());
    const ServerStats quietStats = ReadStats(quiet.Query("g"));
    const ServerStats chattyStats = ReadStats(chatty.Query("g"));
    EXPECT_EQ(chattyStats.clients, quietStats.clients);
    EXPECT_EQ(chattyStats.files, quietStats.files);
    EXPECT_EQ(chattyStats.servers, quietStats.servers);
}

TEST(SimNetworkSize, LargeNetworksStayInTheDocumentationBlocks) {
    SimSession sim;
    ASSERT_TRUE(
        sim.Start({"TOLVAR_SIM_SILENT=1", "TOLVAR_SIM_CLIENTS=2000", "TOLVAR_SIM_SERVERS=800"}));
    const std::vector<ClientRow> clients = ReadClients(sim.Query("vc"));
    ASSERT_EQ(clients.size(), 2000u);
    EXPECT_EQ(clients.back().num, "2000");
    EXPECT_TRUE(std::all_of(clients.begin(), clients.end(),
                            [](const ClientRow& row) { return InDocumentationBlocks(row.id); }));
    const KnownServers servers = ReadKnownServers(sim.Query("vs"));
    ASSERT_EQ(servers.rows.size(), 800u);
    EXPECT_TRUE(
        std::all_of(servers.rows.begin(), servers.rows.end(),
                    [](const KnownServerRow& row) { return InDocumentationBlocks(row.ip); }));
}

}  // namespace
}  // namespace tolvar::test
