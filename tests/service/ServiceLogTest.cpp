// The service's log lines: the journal's priorities only on the journal's own stream, and one
// line per event whatever the text holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "fixtures/TempDir.h"
#include "service/ServiceLog.h"

namespace tolvar {
namespace {

TEST(ServiceLogTest, LinesCarryThePriorityOnlyForTheJournal) {
    const ServiceLog journal(-1, true);
    const ServiceLog terminal(-1, false);
    struct Case {
        LogLevel level;
        const char* text;
        const char* inJournal;
        const char* onTerminal;
    };
    const Case cases[] = {
        {LogLevel::kError, "no eserver", "<3>no eserver\n", "error: no eserver\n"},
        {LogLevel::kWarning, "ended\n", "<4>ended\n", "warning: ended\n"},
        {LogLevel::kInfo, "two\nlines\r\n", "<6>two lines\n", "two lines\n"},
        {LogLevel::kInfo, "a\ttab \x1b[31m", "<6>a tab  [31m\n", "a tab  [31m\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(journal.Line(c.level, c.text), c.inJournal);
        EXPECT_EQ(terminal.Line(c.level, c.text), c.onTerminal);
    }
    const std::string flood(ServiceLog::kLongestLine * 3, 'x');
    EXPECT_EQ(terminal.Line(LogLevel::kInfo, flood).size(), ServiceLog::kLongestLine + 1);
}

TEST(ServiceLogTest, TheJournalIsKnownByDeviceAndInode) {
    test::TempDir dir;
    const int fd = ::open(dir.File("stream").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    struct stat status {};
    ASSERT_EQ(::fstat(fd, &status), 0);
    const std::string dev = std::to_string(status.st_dev);
    const std::string ino = std::to_string(status.st_ino);
    EXPECT_TRUE(ServiceLog::IsJournalStream(fd, (dev + ":" + ino).c_str()));
    for (const std::string& other : {dev + ":" + std::to_string(status.st_ino + 1), ino + ":" + dev,
                                     dev + ":", ":" + ino, dev + ":" + ino + "x", std::string()}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(ServiceLog::IsJournalStream(fd, other.c_str()));
    }
    EXPECT_FALSE(ServiceLog::IsJournalStream(fd, nullptr));
    ::close(fd);
}

}  // namespace
}  // namespace tolvar
