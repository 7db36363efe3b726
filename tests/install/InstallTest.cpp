// The program as a desktop program: installed into a temporary prefix it starts from another
// folder with the server's folder as its argument, finds its libraries from its own place, and
// brings a valid desktop entry, icons and AppStream description; the Debian package holds the
// same files and nothing of the tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "install/RunProgram.h"

namespace tolvar {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A private library's place under the prefix.
std::string PrivateLibrary(const std::string& name) {
    return std::string(TOLVAR_PRIVATE_LIBDIR) + "/" + name;
}

// Every file an install puts under its prefix, relative to it.
const std::vector<std::string>& InstalledFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> list = {
            "bin/tolvar",
            PrivateLibrary("libVelidex.so"),
            PrivateLibrary("Vocabin.so"),
            PrivateLibrary("Vocabin-de.so"),
            PrivateLibrary("tolvar-network.so"),
            "share/man/man1/tolvar.1.gz",
            "share/doc/tolvar-control/copyright",
            "share/doc/tolvar-control/changelog.gz",
            "share/applications/tolvar-control.desktop",
            "share/metainfo/org.example.tolvar_control.metainfo.xml",
            "share/icons/hicolor/scalable/apps/tolvar-control.svg",
            "lib/systemd/user/tolvard.service",
            "lib/systemd/system/tolvard@.service",
            "lib/sysusers.d/tolvard.conf",
            "bin/tolvard",
            "share/man/man8/tolvard.8.gz",
        };
        // The web panel: every file of the source's web folder.
        const std::filesystem::path web = TOLVAR_SOURCE_DIR "/web";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(web)) {
            if (entry.is_regular_file()) {
                list.push_back("share/tolvar-control/web/" +
                               std::filesystem::relative(entry.path(), web).string());
            }
        }
        for (const char* size : {"16", "22", "24", "32", "48", "64", "128"}) {
            list.push_back(std::string("share/icons/hicolor/") + size + "x" + size +
                           "/apps/tolvar-control.png");
        }
        return list;
    }();
    return files;
}

// The line of `mappings` that maps a file whose path holds `name`; empty when none does.
std::string MappingOf(const std::string& mappings, const std::string& name) {
    const std::size_t at = mappings.find(name);
    if (at == std::string::npos) {
        return std::string();
    }
    const std::size_t start = mappings.rfind('\n', at);
    const std::size_t begin = start == std::string::npos ? 0 : start + 1;
    return mappings.substr(begin, mappings.find('\n', at) - begin);
}

bool OnPath(const std::string& tool) {
    return test::RunProgram({"sh", "-c", "command -v " + tool}).exitCode == 0;
}

// An install, also the one the package is made from, writes its list of files into the build
// directory; it is no output of the build, so it goes again unless it was there before.
class InstallManifestGuard {
  public:
    InstallManifestGuard() : hadManifest_(test::FileExists(Path())) {}
    ~InstallManifestGuard() {
        if (!hadManifest_) {
            std::filesystem::remove(Path());
        }
    }
    InstallManifestGuard(const InstallManifestGuard&) = delete;
    InstallManifestGuard& operator=(const InstallManifestGuard&) = delete;

  private:
    static std::string Path() { return std::string(TOLVAR_BUILD_DIR) + "/install_manifest.txt"; }

    bool hadManifest_;
};

// One install for the whole suite: it takes a few seconds.
class InstallTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        prefix_ = new test::TempDir;
        const InstallManifestGuard manifest;
        const test::ProgramRun install = test::RunProgram(
            {TOLVAR_CMAKE_COMMAND, "--install", TOLVAR_BUILD_DIR, "--prefix", prefix_->Path()});
        installed_ = install.exitCode == 0;
        installLog_ = new std::string(install.output);
    }
    static void TearDownTestSuite() {
        delete prefix_;
        delete installLog_;
        prefix_ = nullptr;
        installLog_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << *installLog_; }

    static std::string Installed(const std::string& file) { return prefix_->Path() + "/" + file; }

    static test::TempDir* prefix_;
    static std::string* installLog_;
    static bool installed_;
};

test::TempDir* InstallTest::prefix_ = nullptr;
std::string* InstallTest::installLog_ = nullptr;
bool InstallTest::installed_ = false;

TEST_F(InstallTest, InstallsTheProgramItsLibrariesAndDesktopFilesOnly) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix_->Path())) {
        if (!entry.is_directory()) {
            found.push_back(std::filesystem::relative(entry.path(), prefix_->Path()).string());
        }
    }
    EXPECT_THAT(found, ::testing::UnorderedElementsAreArray(InstalledFiles()));
    EXPECT_EQ(::access(Installed("bin/tolvar").c_str(), X_OK), 0);
}

TEST_F(InstallTest, TheProgramFindsItsLibrariesFromItsOwnPlaceNotFromTheBuild) {
    const test::ProgramRun dynamic = test::RunProgram({"readelf", "-d", Installed("bin/tolvar")});
    ASSERT_EQ(dynamic.exitCode, 0) << dynamic.output;
    EXPECT_THAT(dynamic.output,
                HasSubstr("Library runpath: [$ORIGIN/" TOLVAR_PRIVATE_LIBRARY_DIR "]"));
    EXPECT_THAT(dynamic.output, Not(HasSubstr(TOLVAR_BUILD_DIR)));
}

// Started as a desktop menu starts it, in another folder, with the server's folder named: it
// paints its window, runs in that folder, remembers it, and speaks the language of LANG.
TEST_F(InstallTest, TheInstalledProgramStartsInTheNamedServerFolder) {
    test::TempDir server;
    test::TempDir home;
    test::TempDir runtime;
    test::TempDir config;
    std::filesystem::copy_file(test::BinDir() + "/eserver-sim", server.File("eserver-sim"));
    std::filesystem::permissions(server.File("eserver-sim"), std::filesystem::perms::owner_all);
    const test::ProgramRun run = test::RunUntilOutput(
        {Installed("bin/tolvar"), server.Path()}, "first paint\n",
        {"QT_QPA_PLATFORM=offscreen", "TOLVAR_REPORT_FIRST_PAINT=1", "LANG=de_DE.UTF-8",
         "LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "XDG_RUNTIME_DIR=" + runtime.Path(),
         "XDG_CONFIG_HOME=" + config.Path(), "HOME=" + home.Path()},
        home.Path());
    ASSERT_THAT(run.output, HasSubstr("first paint")) << run.output;
    EXPECT_THAT(run.mappings, HasSubstr(Installed(PrivateLibrary("Vocabin-de.so"))));
    // The network library and what it brings wait until a download or a detection, the
    // server-list library until the seed-server choice.
    for (const char* library : {"tolvar-network.so", "libQt6Network", "libgssapi_krb5", "libkrb5",
                                "libproxy", "libVelidex.so"}) {
        EXPECT_EQ(MappingOf(run.mappings, library), "");
    }
    EXPECT_THAT(test::ReadFile(config.File("tolvar-control/last-run.ini")),
                HasSubstr("folder=" + server.Path()));
}

TEST_F(InstallTest, TheInstalledServiceServesTheInstalledWebPanel) {
    test::TempDir server;
    test::TempDir home;
    test::TempDir runtime;
    std::filesystem::copy_file(test::BinDir() + "/eserver-sim", server.File("eserver-sim"));
    std::filesystem::permissions(server.File("eserver-sim"), std::filesystem::perms::owner_all);
    const std::string served =
        "the web panel is served from " + Installed("share/tolvar-control/web") + " (";
    const test::ProgramRun run = test::RunUntilOutput(
        {Installed("bin/tolvard"), server.Path()}, served,
        {"TOLVARD_LISTEN=127.0.0.1:0", "XDG_RUNTIME_DIR=" + runtime.Path(),
         "RUNTIME_DIRECTORY=", "NOTIFY_SOCKET=", "HOME=" + home.Path(), "LANG=C.UTF-8"},
        home.Path());
    EXPECT_THAT(run.output, HasSubstr(served)) << run.output;
}

// What a replacement of a file changes (its inode) and what a write in place changes (its bytes
// and modification time), with the time moved into the past first so that a write shows.
struct FileState {
    ino_t inode = 0;
    std::string bytes;
    timespec modified{};
};

FileState AgedState(const std::string& path) {
    const timespec past[2] = {{946684800, 0}, {946684800, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0) << path;
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return {status.st_ino, test::ReadFile(path), status.st_mtim};
}

void ExpectUntouched(const std::string& path, const FileState& before) {
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0) << path;
    EXPECT_EQ(status.st_ino, before.inode) << path << " was replaced";
    EXPECT_EQ(test::ReadFile(path), before.bytes) << path;
    EXPECT_EQ(status.st_mtim.tv_sec, before.modified.tv_sec) << path << " was written";
    EXPECT_EQ(status.st_mtim.tv_nsec, before.modified.tv_nsec) << path << " was written";
}

// A start and a close with nothing changed, after a first one in the same folder, write none of
// the program's files: neither "tolvar.ini", nor the folder of the last run, nor the window's
// place. The settings file holds only some of the keys, as a hand-written one does.
TEST_F(InstallTest, AStartAndACloseWithNothingChangedWriteNothing) {
    test::TempDir server;
    test::TempDir home;
    test::TempDir runtime;
    test::TempDir config;
    std::filesystem::copy_file(test::BinDir() + "/eserver-sim", server.File("eserver-sim"));
    std::filesystem::permissions(server.File("eserver-sim"), std::filesystem::perms::owner_all);
    test::WriteFile(server.File("tolvar.ini"),
                    test::Crlf("[server]\nname=Demo server\nport=4661\nwelcome[0]=Welcome\n\n"
                               "[Control]\nserverExe=eserver-sim\nstay=0\n"));
    const auto start = [&] {
        return test::RunUntilOutput({Installed("bin/tolvar"), server.Path()}, "first paint\n",
                                    {"QT_QPA_PLATFORM=offscreen", "TOLVAR_REPORT_FIRST_PAINT=1",
                                     "XDG_RUNTIME_DIR=" + runtime.Path(),
                                     "XDG_CONFIG_HOME=" + config.Path(), "HOME=" + home.Path()},
                                    home.Path());
    };
    ASSERT_THAT(start().output, HasSubstr("first paint"));
    const std::vector<std::string> files = {server.File("tolvar.ini"),
                                            config.File("tolvar-control/last-run.ini"),
                                            config.File("tolvar-control/window.ini")};
    std::vector<FileState> before;
    for (const std::string& file : files) {
        before.push_back(AgedState(file));
    }
    const test::ProgramRun again = start();
    ASSERT_THAT(again.output, HasSubstr("first paint")) << again.output;
    for (std::size_t i = 0; i < files.size(); ++i) {
        ExpectUntouched(files[i], before[i]);
    }
}

TEST_F(InstallTest, TheDesktopEntryAndTheMetainfoValidate) {
    if (!OnPath("desktop-file-validate") || !OnPath("appstreamcli")) {
        GTEST_SKIP() << "desktop-file-validate or appstreamcli is not installed";
    }
    const test::ProgramRun entry = test::RunProgram(
        {"desktop-file-validate", Installed("share/applications/tolvar-control.desktop")});
    EXPECT_EQ(entry.exitCode, 0) << entry.output;
    EXPECT_EQ(entry.output, "");
    const test::ProgramRun metainfo =
        test::RunProgram({"appstreamcli", "validate", "--no-net", "--pedantic",
                          Installed("share/metainfo/org.example.tolvar_control.metainfo.xml")});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output;
}

// systemd reads both units as written, the template for a folder's instance: the folder
// "/srv/eserver" escaped is "srv-eserver". The check needs the program the units start: the
// installed tolvard.
TEST_F(InstallTest, TheServiceUnitsPassSystemdsCheck) {
    if (!OnPath("systemd-analyze")) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    const std::string program = Installed("bin/tolvard");
    const std::string user = Installed("lib/systemd/user/tolvard.service");
    const std::string system = Installed("lib/systemd/system/tolvard@.service");
    for (const std::string& unit : {user, system}) {
        EXPECT_THAT(test::ReadFile(unit), HasSubstr("\nExecStart=" + program + " ")) << unit;
    }
    test::TempDir units;
    const std::string instance = units.File("tolvard@srv-eserver.service");
    ASSERT_EQ(::symlink(system.c_str(), instance.c_str()), 0);
    const test::ProgramRun escaped = test::RunProgram(
        {"systemd-escape", "--path", "--template", "tolvard@.service", "/srv/eserver"});
    EXPECT_EQ(escaped.output, "tolvard@srv-eserver.service\n");

    const test::ProgramRun systemCheck = test::RunProgram({"systemd-analyze", "verify", instance});
    EXPECT_EQ(systemCheck.exitCode, 0) << systemCheck.output;
    EXPECT_EQ(systemCheck.output, "");
    test::TempDir runtime;
    const test::ProgramRun userCheck = test::RunProgram(
        {"systemd-analyze", "--user", "verify", user}, {"XDG_RUNTIME_DIR=" + runtime.Path()});
    EXPECT_EQ(userCheck.exitCode, 0) << userCheck.output;
    EXPECT_EQ(userCheck.output, "");
}

TEST(PackageTest, TheDebianPackageHoldsTheInstalledFilesUnderUsr) {
    if (!OnPath("dpkg-deb")) {
        GTEST_SKIP() << "dpkg-deb is not installed";
    }
    test::TempDir out;
    const InstallManifestGuard manifest;
    const test::ProgramRun pack =
        test::RunProgram({TOLVAR_CPACK_COMMAND, "-G", "DEB", "-B", out.Path(), "--config",
                          std::string(TOLVAR_BUILD_DIR) + "/CPackConfig.cmake"});
    ASSERT_EQ(pack.exitCode, 0) << pack.output;
    const std::string package = out.File("tolvar-control_0.8_amd64.deb");
    const test::ProgramRun contents = test::RunProgram({"dpkg-deb", "--contents", package});
    ASSERT_EQ(contents.exitCode, 0) << contents.output << pack.output;
    std::vector<std::string> files;
    std::size_t start = 0;
    while (start < contents.output.size()) {
        const std::size_t end = contents.output.find('\n', start);
        const std::string line = contents.output.substr(start, end - start);
        start = end == std::string::npos ? contents.output.size() : end + 1;
        const std::size_t name = line.find("./usr/");
        if (name != std::string::npos && line.back() != '/') {
            files.push_back(line.substr(name + 6));
        }
    }
    EXPECT_THAT(files, ::testing::UnorderedElementsAreArray(InstalledFiles()));
    const test::ProgramRun fields =
        test::RunProgram({"dpkg-deb", "--field", package, "Package", "Depends"});
    EXPECT_THAT(fields.output, HasSubstr("Package: tolvar-control"));
    EXPECT_THAT(fields.output, HasSubstr("libqt6widgets6"));
    EXPECT_THAT(fields.output, HasSubstr("libc6"));
    if (OnPath("lintian")) {
        const test::ProgramRun lintian =
            test::RunProgram({"lintian", "--fail-on", "error,warning", package});
        EXPECT_EQ(lintian.exitCode, 0) << lintian.output;
        EXPECT_THAT(lintian.output, Not(::testing::ContainsRegex("(^|\n)[EW]: ")))
            << lintian.output;
    }
}

}  // namespace
}  // namespace tolvar
