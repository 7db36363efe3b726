// The program's own files beside "tolvar.ini" and in the user's configuration folder are written
// only as regular files of the user: a symbolic link planted where one of them goes is never
// written through, and a new file is the user's alone.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QRect>
#include <filesystem>
#include <functional>
#include <string>

#include "config/CommandHistory.h"
#include "config/StatsCsvFile.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "shell/ServerFolder.h"
#include "shell/WindowPlacement.h"
#include "shell/resources/StatsPageIds.h"

namespace tolvar {
namespace {

using stats_page::kStatsCsvFile;

struct Places {
    std::string server;  // the server's folder
    std::string config;  // stands for $XDG_CONFIG_HOME
};

struct OwnFile {
    const char* name;
    std::function<std::string(const Places&)> path;
    std::function<bool(const Places&)> write;
    // Whether a link in its place is replaced by the file; an appended file keeps the link and
    // writes nothing.
    bool replacesLink;
};

std::string InConfig(const Places& places, const char* name) {
    return places.config + "/tolvar-control/" + name;
}

const std::vector<OwnFile>& OwnFiles() {
    static const std::vector<OwnFile> kFiles = {
        {"tolvar-history",
         [](const Places& p) { return p.server + "/" + CommandHistory::kFileName; },
         [](const Places& p) {
             CommandHistory history;
             history.Add("m the clients' message");
             return history.Save(p.server + "/" + CommandHistory::kFileName);
         },
         true},
        {"tolvar-stats.csv", [](const Places& p) { return p.server + "/" + kStatsCsvFile; },
         [](const Places& p) {
             return AppendStatsCsv(p.server + "/" + kStatsCsvFile, {60, 1, 2, 3});
         },
         false},
        {"window.ini", [](const Places& p) { return InConfig(p, "window.ini"); },
         [](const Places& p) {
             return WindowPlacement{QRect(10, 20, 300, 200), false}.Save(p.config);
         },
         true},
        {"last-run.ini", [](const Places& p) { return InConfig(p, "last-run.ini"); },
         [](const Places& p) { return RememberFolder(p.config, "/srv/eserver"); }, true},
    };
    return kFiles;
}

bool IsLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Mode bits of a regular file of this user's at `path`, not through a link; -1 for anything else.
int OwnFileMode(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        return -1;
    }
    return static_cast<int>(info.st_mode & 07777);
}

class OwnFilesTest : public ::testing::Test {
  protected:
    OwnFilesTest() {
        // A mask that lets everybody read what is made, as many desktops set it.
        previousMask_ = ::umask(022);
    }
    ~OwnFilesTest() override { ::umask(previousMask_); }

    test::TempDir server_;
    test::TempDir config_;
    test::TempDir elsewhere_;
    Places places_{server_.Path(), config_.Path()};
    mode_t previousMask_ = 0;
};

TEST_F(OwnFilesTest, ANewFileIsTheUsersAloneInAFolderOfTheUsersAlone) {
    for (const OwnFile& file : OwnFiles()) {
        SCOPED_TRACE(file.name);
        ASSERT_TRUE(file.write(places_));
        EXPECT_EQ(OwnFileMode(file.path(places_)), 0600);
    }
    struct stat folder {};
    ASSERT_EQ(::stat((config_.Path() + "/tolvar-control").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
}

TEST_F(OwnFilesTest, APlantedLinkIsNeverWrittenThrough) {
    ASSERT_EQ(::mkdir((config_.Path() + "/tolvar-control").c_str(), 0700), 0);
    const std::string target = elsewhere_.File("target");
    const std::string absent = elsewhere_.File("absent");
    const std::string kept = "the operator's own\n";
    for (const OwnFile& file : OwnFiles()) {
        for (const std::string& to : {target, absent}) {
            SCOPED_TRACE(std::string(file.name) + " -> " + to);
            const std::string path = file.path(places_);
            std::filesystem::remove(path);
            std::filesystem::remove(absent);
            test::WriteFile(target, kept);
            ASSERT_EQ(::symlink(to.c_str(), path.c_str()), 0);

            EXPECT_EQ(file.write(places_), file.replacesLink);
            EXPECT_EQ(test::ReadFile(target), kept);
            EXPECT_FALSE(test::FileExists(absent));
            if (file.replacesLink) {
                EXPECT_EQ(OwnFileMode(path), 0600);
            } else {
                EXPECT_TRUE(IsLink(path));
            }
        }
    }
}

}  // namespace
}  // namespace tolvar
