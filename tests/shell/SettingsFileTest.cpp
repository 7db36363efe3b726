// "tolvar.ini" under the real main window with all its pages: what page switches do to the file
// when nothing changed, and what becomes of another editor's change made while the window runs.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QuietPages.h"
#include "ShellFixture.h"
#include "config/IniFile.h"
#include "config/SettingDeclarations.h"
#include "config/SettingValue.h"
#include "fixtures/Files.h"
#include "fixtures/WidgetTestSupport.h"
#include "platform/RecordingPresenter.h"
#include "shell/MainDialog.h"
#include "shell/PageBase.h"
#include "shell/resources/AdvancedPageIds.h"
#include "shell/resources/ServerPageIds.h"

namespace tolvar {
namespace {

using test::IniValue;
using ::testing::IsEmpty;

// What a replacement of the file changes: its inode; what a write in place changes: its bytes
// and its modification time.
struct FileState {
    ino_t inode = 0;
    std::string bytes;
    timespec modified{};

    bool operator==(const FileState& other) const {
        return inode == other.inode && bytes == other.bytes &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileState StateOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return {status.st_ino, test::ReadFile(path), status.st_mtim};
}

// What the kernel reports of one file in a folder: how often it was opened (to be read: the
// program writes a temporary and renames it) and how often another file was renamed onto it.
class FileEvents {
  public:
    FileEvents(const std::string& folder, std::string name) : name_(std::move(name)) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(fd_, 0);
        EXPECT_GE(::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_MOVED_TO), 0);
    }
    ~FileEvents() { ::close(fd_); }
    FileEvents(const FileEvents&) = delete;
    FileEvents& operator=(const FileEvents&) = delete;

    // The opens and the replacements since the last call.
    std::pair<int, int> Take() {
        int opens = 0;
        int replacements = 0;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) {
                return {opens, replacements};
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name_ == event->name) {
                    opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                    replacements += (event->mask & IN_MOVED_TO) != 0 ? 1 : 0;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

  private:
    std::string name_;
    int fd_ = -1;
};

// Moves the file's modification time into the past, so that a write now would change it.
void AgeFile(const std::string& path) {
    const timespec past[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
}

class SettingsFileTest : public ::testing::Test {
  protected:
    SettingsFileTest() {
        EXPECT_EQ(::symlink(test::SimDir::SimPath().c_str(), sim_.Dir().File(kSim).c_str()), 0);
        sim_.SimOptions("");
    }

    MainDialog& Window() {
        if (!window_) {
            window_ = std::make_unique<MainDialog>(serverExe_);
            window_->Create();
            EXPECT_TRUE(test::ShowActive(*window_));
        }
        return *window_;
    }
    // A window that ran before this one and left the file as the pages write it.
    void RunOnce() {
        Window().ShowPage(1);
        Window().ShowPage(0);
        window_.reset();
        AgeFile(kIni);
    }

    static constexpr char kSim[] = "eserver-sim";
    static constexpr char kIni[] = "tolvar.ini";
    test::SimDir sim_;
    RecordingPresenter boxes_;
    ServerExePath serverExe_{kSim};
    std::unique_ptr<MainDialog> window_;
};

TEST_F(SettingsFileTest, PageSwitchesWithNothingChangedLeaveTheFileAsItIs) {
    RunOnce();
    const FileState before = StateOf(kIni);
    FileEvents events(sim_.Dir().Path(), kIni);
    // Made, every page loads and the first one shown has them all save: the file is read once.
    Window();
    EXPECT_EQ(events.Take(), std::make_pair(1, 0)) << "opens, replacements at the start";
    for (const int page : {1, 2, 3, 4, 5, 6, 0}) {
        Window().ShowPage(page);
        EXPECT_EQ(events.Take(), std::make_pair(0, 0)) << "opens, replacements at page " << page;
    }
    EXPECT_TRUE(StateOf(kIni) == before);
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// The keys the pages write are the declared ones, in the declared order: from no file at all,
// the first switch writes the Server page's keys (without a seed server) and the Advanced
// page's, section by section, and nothing else.
TEST_F(SettingsFileTest, AFirstSaveWritesThePagesDeclaredKeysInTheirOrder) {
    std::filesystem::remove(kIni);
    Window();
    IniFile ini(kIni);
    ASSERT_TRUE(ini.Load());
    std::vector<std::string> written;
    ini.ForEachEntry([&](const std::string& section, const std::string& key, const std::string&) {
        written.push_back(section + "/" + key);
    });
    std::vector<std::string> declared;
    for (const char* section : {setting::kServer, setting::kControl}) {
        for (const Setting* s : AllSettings()) {
            const bool pages =
                s->owner == SettingOwner::kServerPage || s->owner == SettingOwner::kAdvancedPage;
            if (!pages || s->section != std::string(section) || s == &setting::kSeedIp ||
                s == &setting::kSeedPort) {
                continue;
            }
            declared.push_back(std::string(section) + "/" +
                               (s->form == SettingForm::kLines ? LineKey(*s, 0) : s->key));
        }
    }
    EXPECT_THAT(written, ::testing::ElementsAreArray(declared));
}

// Another editor (the operator's text editor, a service) changes the file while the window
// runs: keys the pages left alone keep that editor's values, the key the operator changed on a
// page gets the page's value, and the pages show the other editor's values when shown again.
TEST_F(SettingsFileTest, AnotherEditorsChangesSurviveWhereThePagesChangedNothing) {
    RunOnce();
    Window();
    {
        IniFile ini(kIni);
        ASSERT_TRUE(ini.Load());
        ini.SetString("server", "name", "Named elsewhere");  // the Server page's
        ini.SetString("server", "hardLimit", "3000");        // the Advanced page's
        ini.SetString("server", "futureKey", "kept");        // nobody's
        ini.SetString("Control", "Entry", "Mobile Net");     // the dial-up dialog's
        ASSERT_TRUE(ini.Save());
    }
    PageBase& server = *Window().Page(0);
    server.SetItemText(server_page::kIdDescription, "typed here");
    Window().ShowPage(1);

    EXPECT_EQ(IniValue("server", "name"), "Named elsewhere");
    EXPECT_EQ(IniValue("server", "hardLimit"), "3000");
    EXPECT_EQ(IniValue("server", "futureKey"), "kept");
    EXPECT_EQ(IniValue("Control", "Entry"), "Mobile Net");
    EXPECT_EQ(IniValue("server", "desc"), "typed here");
    EXPECT_EQ(Window().Page(1)->ItemText(advanced_page::kIdHardLimit), "3000");
    Window().ShowPage(0);
    EXPECT_EQ(server.ItemText(server_page::kIdName), "Named elsewhere");
    EXPECT_EQ(server.ItemText(server_page::kIdDescription), "typed here");
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

}  // namespace
}  // namespace tolvar
