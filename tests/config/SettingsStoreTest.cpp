// The program's one store of "tolvar.ini": read once, read again only when the file changed, an
// unchanged save that writes nothing, another editor's change taken in before a save, and the
// refusal to save over a file that was there but could not be read.
#include "config/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileSizeLimit.h"
#include "config/SettingValue.h"
#include "fixtures/Files.h"
#include "fixtures/OrdinaryUser.h"
#include "fixtures/TempDir.h"

namespace tolvar {
namespace {

using test::Crlf;
using test::ReadFile;
using test::WriteFile;
using ::testing::IsEmpty;

constexpr char kUnreadableText[] =
    "tolvar.ini cannot be read, so the settings were not saved. Check the file's permissions.";

struct FileState {
    ino_t inode = 0;
    std::string bytes;
    timespec modified{};
};

FileState StateOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return {status.st_ino, ReadFile(path), status.st_mtim};
}

bool Same(const FileState& a, const FileState& b) {
    return a.inode == b.inode && a.bytes == b.bytes && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

// Moves the file's modification time into the past, as for a file that was written long ago.
void AgeFile(const std::string& path) {
    const timespec past[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
}

// Overwrites the file's bytes where they are: the same inode, and the same size when `bytes`
// is as long as the old content.
void WriteInPlace(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::close(fd), 0);
}

std::string Value(SettingsStore& store, const char* section, const char* key) {
    const std::string* value = store.Read().Find(section, key);
    return value != nullptr ? *value : "<missing>";
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    // Sets `key` of [server] to `value` through the store, as a page's save would.
    SettingsSaveOutcome Set(SettingsEditor& editor, const char* key, const std::string& value) {
        return store().Save(editor,
                            [&](IniFile& ini) { ini.SetString(setting::kServer, key, value); });
    }
    SettingsStore& store() {
        if (!store_) {
            store_ = std::make_unique<SettingsStore>(path_);
        }
        return *store_;
    }

    test::TempDir dir_;
    std::string path_ = dir_.File("tolvar.ini");
    std::unique_ptr<SettingsStore> store_;
};

TEST_F(SettingsStoreTest, ReadsTheFileOnceAndAgainOnlyWhenItChanged) {
    WriteFile(path_, Crlf("[server]\nname=first\n"));
    AgeFile(path_);
    EXPECT_EQ(Value(store(), "server", "name"), "first");
    EXPECT_EQ(Value(store(), "server", "name"), "first");
    EXPECT_EQ(store().FileReads(), 1);

    // Rewritten in place with as many bytes: the same inode and size, only its times move.
    WriteInPlace(path_, Crlf("[server]\nname=other\n"));
    EXPECT_EQ(Value(store(), "server", "name"), "other");
    // Replaced by another file, as editors save.
    WriteFile(dir_.File("new"), Crlf("[server]\nname=replaced\n"));
    std::filesystem::rename(dir_.File("new"), path_);
    EXPECT_EQ(Value(store(), "server", "name"), "replaced");
    std::filesystem::remove(path_);
    EXPECT_EQ(Value(store(), "server", "name"), "<missing>");
    EXPECT_FALSE(store().Unreadable());
}

TEST_F(SettingsStoreTest, ASaveThatChangesNothingWritesNothing) {
    // As the store writes it: a file in another form would be written once, in this one.
    WriteFile(path_, Crlf("[server]\nname=kept\nport=4661\n\n"));
    AgeFile(path_);
    SettingsEditor page;
    store().ReadFor(page);
    const FileState before = StateOf(path_);
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(Set(page, "name", "kept").saved);
    }
    EXPECT_TRUE(Same(StateOf(path_), before));
    EXPECT_EQ(store().FileWrites(), 0);
    EXPECT_EQ(store().FileReads(), 1);

    EXPECT_TRUE(Set(page, "port", "4662").saved);
    EXPECT_EQ(ReadFile(path_), Crlf("[server]\nname=kept\nport=4662\n\n"));
    EXPECT_EQ(store().FileWrites(), 1);
    // A file that is not there is written even when the store holds nothing.
    std::filesystem::remove(path_);
    EXPECT_TRUE(store().Save(page, [](IniFile&) {}).saved);
    EXPECT_EQ(ReadFile(path_), "");
}

// Another editor changes the file after a page read it. What the page did not change keeps the
// other editor's value, also where the page's save writes the key anew; what the page changed
// gets the page's value, also where the other editor changed it too: the later save wins.
TEST_F(SettingsStoreTest, AnotherEditorsChangeIsTakenInAndKeptWhereThePageChangedNothing) {
    WriteFile(path_, Crlf("[server]\n"
                          "name=page's\n"
                          "desc=old\n"
                          "port=4661\n"
                          "seedIP=192.0.2.1\n"
                          "maxClients=200\n"));
    SettingsEditor page;
    const IniFile& read = store().ReadFor(page);
    EXPECT_EQ(ReadText(read, setting::kName), "page's");

    WriteFile(path_, Crlf("[server]\n"
                          "name=page's\n"
                          "desc=theirs\n"
                          "port=4700\n"
                          "maxClients=300\n"
                          "extra=added\n"
                          "[Other]\n"
                          "x=1\n"));
    const auto write = [](IniFile& ini) {
        WriteText(ini, setting::kName, "page's");          // unchanged
        WriteText(ini, setting::kDescription, "old");      // unchanged, theirs differs
        WriteInteger(ini, setting::kPort, 4800);           // changed by both: ours wins
        WriteText(ini, setting::kSeedIp, "192.0.2.1");     // unchanged, they removed it
        WriteInteger(ini, setting::kMaxClients, 200);      // unchanged, theirs differs
        WriteText(ini, setting::kThisIp, "198.51.100.7");  // new
    };
    ASSERT_TRUE(store().Save(page, write).saved);
    const std::string merged = Crlf(
        "[server]\n"
        "name=page's\n"
        "desc=theirs\n"
        "port=4800\n"
        "maxClients=300\n"
        "extra=added\n"
        "thisIP=198.51.100.7\n"
        "\n"
        "[Other]\n"
        "x=1\n"
        "\n");
    EXPECT_EQ(ReadFile(path_), merged);

    // The page still holds what it wrote; saving it again changes nothing of theirs.
    ASSERT_TRUE(store().Save(page, write).saved);
    EXPECT_EQ(ReadFile(path_), merged);
    // Read again, the page's values are the file's, and its saves write them as they are.
    store().ReadFor(page);
    ASSERT_TRUE(store()
                    .Save(page,
                          [](IniFile& ini) {
                              WriteText(ini, setting::kDescription, "theirs");
                              WriteText(ini, setting::kSeedIp, "192.0.2.2");
                          })
                    .saved);
    EXPECT_THAT(ReadFile(path_), ::testing::HasSubstr("seedIP=192.0.2.2\r\n"));
}

TEST_F(SettingsStoreTest, AFileThatHasGoneIsWrittenAnewFromWhatThePageHolds) {
    WriteFile(path_, Crlf("[server]\nname=page's\nother=1\n"));
    SettingsEditor page;
    store().ReadFor(page);
    std::filesystem::remove(path_);
    ASSERT_TRUE(Set(page, "name", "page's").saved);
    EXPECT_EQ(ReadFile(path_), Crlf("[server]\nname=page's\n\n"));
}

TEST_F(SettingsStoreTest, ALinkIsFollowedAndStaysALink) {
    const std::string target = dir_.File("real.ini");
    WriteFile(target, Crlf("[server]\nname=old\n"));
    std::filesystem::create_symlink("real.ini", path_);
    SettingsEditor page;
    ASSERT_TRUE(Set(page, "name", "new").saved);
    EXPECT_TRUE(std::filesystem::is_symlink(path_));
    EXPECT_EQ(ReadFile(target), Crlf("[server]\nname=new\n\n"));
}

// A file that is there but cannot be read would lose every key the store does not know: no
// save writes it, whatever the reason, and the reason is told once. A missing file is the one
// exception, and is written anew.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNeverWritten) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"too large",
         [](const std::string& path) {
             WriteFile(path, "[server]\r\nname=big\r\n");
             std::filesystem::resize_file(path, IniFile::kMaxFileBytes + 1);
         }},
        {"a link that loops", [](const std::string& path) {
             std::filesystem::create_symlink(std::filesystem::path(path).filename(), path);
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store_.reset();
        std::filesystem::remove_all(path_);
        c.make(path_);
        const auto before = std::filesystem::symlink_status(path_).type();
        const std::uintmax_t size =
            before == std::filesystem::file_type::regular ? std::filesystem::file_size(path_) : 0;
        SettingsEditor page;
        EXPECT_TRUE(store().Unreadable());
        const SettingsSaveOutcome first = Set(page, "name", "x");
        EXPECT_FALSE(first.saved);
        EXPECT_TRUE(first.fileUnreadable);
        EXPECT_EQ(first.pageMessage, kUnreadableText);
        EXPECT_THAT(Set(page, "name", "x").pageMessage, IsEmpty());
        EXPECT_EQ(std::filesystem::symlink_status(path_).type(), before);
        if (before == std::filesystem::file_type::regular) {
            EXPECT_EQ(std::filesystem::file_size(path_), size);
        }
        EXPECT_EQ(store().FileWrites(), 0);
    }
    std::filesystem::remove_all(path_);
    SettingsEditor page;
    EXPECT_TRUE(Set(page, "name", "x").saved);
}

TEST_F(SettingsStoreTest, AFileThisUserMayNotReadIsNeverWritten) {
    const std::string content = Crlf("[server]\nname=operator's\n");
    WriteFile(path_, content);
    ASSERT_TRUE(test::GiveToOrdinaryUser(dir_.Path()));
    ASSERT_TRUE(test::GiveToOrdinaryUser(path_));
    ASSERT_EQ(::chmod(path_.c_str(), 0200), 0);
    const int outcome = test::InChildProcessWithoutPrivileges(dir_.Path(), [this] {
        SettingsStore store(path_);
        SettingsEditor page;
        const SettingsSaveOutcome saved =
            store.Save(page, [](IniFile& ini) { ini.SetString("server", "name", "mine"); });
        return saved.saved ? 1 : saved.pageMessage != kUnreadableText ? 2 : 0;
    });
    if (outcome == 101) {
        GTEST_SKIP() << dir_.Path() << " is out of the unprivileged user's reach";
    }
    EXPECT_EQ(outcome, 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(path_), content);
}

}  // namespace
}  // namespace tolvar
