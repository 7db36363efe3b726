// The stand-in server's start: what it reports of "tolvar.ini", where its options come from,
// and how it takes and records its input.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AnswerReaders.h"
#include "SimSession.h"
#include "fixtures/Files.h"

namespace tolvar::test {
namespace {

constexpr int kWaitMs = 10000;  // generous: only a broken server takes this long

TEST(SimStartup, ReportShowsWhatTolvarIniHolds) {
    SimSession sim;
    // CR LF line ends and key names in another letter case, as other writers of the file do.
    sim.WriteIni(
        "[server]\r\nverbose=false\r\nName=Harbor Test Server\r\ndesc=a server for tests\r\n"
        "public=false\r\nthisIP=192.0.2.44\r\nport=4662\r\nseedIP=198.51.100.9\r\n"
        "seedPort=4242\r\nMAXCLIENTS=300\r\nwelcome[0]=Hello\r\nwelcome[1]=  indented World\r\n"
        "welcome[3]=never reached\r\nminEVersion=0x30\r\nhardLimit=2000\r\nzlib_enable=false\r\n"
        "LOWIDenable=1\r\n\r\n[Control]\r\nserverExe=eserver-sim\r\n");
    ASSERT_TRUE(sim.Start({}));
    ASSERT_TRUE(sim.child.WaitForOutput("log: port 4662 ready\n", kWaitMs)) << sim.child.Out();

    const std::string& out = sim.child.Out();
    for (const char* line : {
             "config: ini=found\n",
             "config: name=Harbor Test Server\n",
             "config: desc=a server for tests\n",
             "config: port=4662\n",
             "config: maxClients=300\n",
             "config: thisIP=192.0.2.44\n",
             "config: seedIP=198.51.100.9\n",
             "config: seedPort=4242\n",
             "config: public=false\n",
             "config: welcome.0=Hello\n",
             "config: welcome.1=  indented World\n",
             "config: welcomeLines=2\n",
             "config: minEVersion=0x30\n",
             "config: hardLimit=2000\n",
             "config: softLimit=1000 (default)\n",
             "config: zlib_enable=false\n",
             "config: LOWIDenable=1\n",
             "config: LOWIDpercent=30 (default)\n",
         }) {
        EXPECT_NE(out.find(line), std::string::npos) << "missing: " << line << "in\n" << out;
    }
    EXPECT_EQ(out.find("never reached"), std::string::npos);
    EXPECT_TRUE(sim.Quit());
    EXPECT_EQ(ExitCodeOf(sim.child.Status()), 0);
    EXPECT_EQ(sim.child.Err(), "");
}

TEST(SimStartup, MissingIniReportsTheDefaults) {
    SimSession sim;
    ASSERT_TRUE(sim.Start({}));
    ASSERT_TRUE(sim.child.WaitForOutput("ready\n", kWaitMs)) << sim.child.Out();
    const std::string& out = sim.child.Out();
    EXPECT_NE(out.find("config: ini=missing\n"), std::string::npos);
    EXPECT_NE(out.find("config: name=Your server (default)\n"), std::string::npos);
    EXPECT_NE(out.find("config: port=4661 (default)\n"), std::string::npos);
    EXPECT_NE(out.find("config: welcomeLines=0\n"), std::string::npos);
}

// The settings a running server can change start as the file holds them, in the forms the
// Advanced page writes.
TEST(SimStartup, LiveValuesStartFromTheFile) {
    SimSession sim;
    sim.WriteIni(
        "[server]\r\nmaxClients=150\r\nhardLimit=2000\r\nsoftLimit=1500\r\nLOWIDenable=1\r\n"
        "LOWIDpercent=45\r\nzlib_enable=false\r\nonly_zlib_clients=true\r\nzlib_complevel=3\r\n");
    ASSERT_TRUE(sim.Start({"TOLVAR_SIM_SILENT=1"}));
    const std::string stats = sim.Query("g");
    for (const char* line : {"limits: maxClients 150, hardLimit 2000, softLimit 1500\n",
                             "lowid: enabled true, percent 45\n",
                             "compression: enabled false, clients only true, level 3\n"}) {
        EXPECT_NE(stats.find(line), std::string::npos) << line << "in\n" << stats;
    }
    EXPECT_TRUE(sim.Quit());
}

TEST(SimStartup, SilentWritesOnlyAnswers) {
    SimSession sim;
    ASSERT_TRUE(sim.Start({"TOLVAR_SIM_SILENT=1"}));
    const std::string answer = sim.Query("maxClients=250");
    EXPECT_EQ(answer, "set maxClients=250\n");
    EXPECT_TRUE(sim.Quit());
    EXPECT_EQ(sim.child.Out(), "set maxClients=250\nunknown command: end-of-query-1\n");
}

TEST(SimStartup, OptionsComeFromTheSimSectionAndTheEnvironmentWins) {
    SimSession sim;
    sim.WriteIni("[sim]\nservers=5\nclients=4\nsilent=1\n");
    ASSERT_TRUE(sim.Start({"TOLVAR_SIM_SERVERS=7"}));
    EXPECT_EQ(ReadKnownServers(sim.Query("vs")).rows.size(), 7u);
    EXPECT_EQ(ReadClients(sim.Query("vc")).size(), 4u);
    EXPECT_TRUE(sim.Quit());
    EXPECT_EQ(sim.child.Out().find("config:"), std::string::npos);
}

TEST(SimStartup, UnusableOptionValueIsLoggedAndTheDefaultKept) {
    SimSession sim;
    ASSERT_TRUE(sim.Start({"TOLVAR_SIM_SERVERS=a dozen"}));
    EXPECT_EQ(ReadKnownServers(sim.Query("vs")).rows.size(), 12u);
    EXPECT_NE(sim.child.Out().find("log: warning: ignored TOLVAR_SIM_SERVERS=a dozen\n"),
              std::string::npos);
}

TEST(SimStartup, HelpListsEveryOption) {
    TempDir dir;
    SimChild child;
    ASSERT_TRUE(child.Start(SimProgram(), dir.Path(), {}, {"--help"}));
    ASSERT_TRUE(child.WaitForExit(kWaitMs));
    EXPECT_EQ(ExitCodeOf(child.Status()), 0);
    for (const char* name :
         {"TOLVAR_SIM_RECORD / record", "TOLVAR_SIM_SERVERS / servers",
          "TOLVAR_SIM_CLIENTS / clients", "TOLVAR_SIM_SILENT / silent",
          "TOLVAR_SIM_LOG_INTERVAL_MS / log_interval_ms", "TOLVAR_SIM_DELAY_MS / delay_ms",
          "TOLVAR_SIM_PIECE / piece", "TOLVAR_SIM_PIECE_PAUSE_MS / piece_pause_ms",
          "TOLVAR_SIM_STDERR / stderr", "TOLVAR_SIM_STDERR_BYTES / stderr_bytes",
          "TOLVAR_SIM_FLOOD / flood", "TOLVAR_SIM_IGNORE_QUIT / ignore_quit",
          "TOLVAR_SIM_DEAF / deaf", "TOLVAR_SIM_QUIT_DELAY_MS / quit_delay_ms",
          "TOLVAR_SIM_EXIT_CODE / exit_code", "TOLVAR_SIM_CRASH / crash",
          "TOLVAR_SIM_EXIT_AFTER_MS / exit_after_ms"}) {
        EXPECT_NE(child.Out().find(name), std::string::npos) << name;
    }
}

TEST(SimStartup, RecordKeepsEveryLineAsReceived) {
    SimSession sim;
    const std::string record = sim.dir.File("received.txt");
    ASSERT_TRUE(sim.Start({"TOLVAR_SIM_SILENT=1", "TOLVAR_SIM_RECORD=" + record}));
    // The program's own forms: "vs" with an empty line after it, a message with its blanks,
    // LOWIDenable with its extra line feed; one command arrives in two pieces, one with CR.
    sim.child.Write("vs\n\nm  two  blanks \nLOWIDenable=true\n\nv");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sim.child.Write("c 10 192.0.2.0/24\ng\r\n");
    ASSERT_TRUE(sim.Quit());
    EXPECT_EQ(ReadFile(record),
              "vs\n\nm  two  blanks \nLOWIDenable=true\n\nvc 10 192.0.2.0/24\ng\r\nquit\n");
    EXPECT_EQ(ExitCodeOf(sim.child.Status()), 0);
}

TEST(SimStartup, RecordIsWrittenAtOnce) {
    SimSession sim;
    const std::string record = sim.dir.File("received.txt");
    ASSERT_TRUE(sim.Start({"TOLVAR_SIM_SILENT=1", "TOLVAR_SIM_RECORD=" + record}));
    sim.Query("g");
    // The server still runs: a test may look at the file while its program talks to it.
    EXPECT_EQ(ReadFile(record), "g\nend-of-query-1\n");
}

TEST(SimStartup, CommandInPiecesIsAnsweredOnceWhole) {
    SimSession sim;
    ASSERT_TRUE(sim.Start({"TOLVAR_SIM_SILENT=1"}));
    sim.child.Write("maxCli");
    sim.child.ReadUntil([](const std::string&) { return false; }, 30);
    EXPECT_EQ(sim.child.Out(), "");
    sim.child.Write("ents=");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Blank lines and a line of blanks are no commands and get no answer.
    EXPECT_EQ(sim.Query("77\n\n   \n"), "set maxClients=77\n");
}

}  // namespace
}  // namespace tolvar::test
