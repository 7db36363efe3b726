#include "config/BasicSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "FileSizeLimit.h"
#include "fixtures/Files.h"
#include "fixtures/OrdinaryUser.h"
#include "fixtures/TempDir.h"

namespace tolvar {
namespace {

using namespace std::string_literals;
using test::Crlf;
using test::InChildProcessWithoutPrivileges;
using test::kNobody;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr char kMissing[] = "<missing>";
constexpr char kUnreadableText[] =
    "tolvar.ini cannot be read, so the settings were not saved. Check the file's permissions.";
constexpr char kFixedFilters[] =
    "filter[0]=(.part.met)\n"
    "filter[1]=(.part.stats)\n"
    "filter[2]=(#FORMAT met)\n"
    "filter[3]=(#FORMAT part)\n"
    "filter[4]=(#FORMAT dll)|(#FORMAT sys)\n";

class BasicSettingsTest : public ::testing::Test {
  protected:
    BasicSettingsSaveResult Save(const ServerSettings& settings,
                                 const std::string& serverExe = "eserver-test.exe") {
        return SaveBasicSettings(Store(), settings, serverExe, state_);
    }
    BasicSettingsSaveResult SaveOver(const std::string& fileText, const ServerSettings& settings) {
        WriteFile(path_, Crlf(fileText));
        return Save(settings);
    }
    ServerSettings Load() {
        ServerSettings settings;
        EXPECT_TRUE(LoadBasicSettings(Store(), reader_, settings));
        return settings;
    }
    ServerSettings LoadFrom(const std::string& fileText) {
        WriteFile(path_, Crlf(fileText));
        return Load();
    }
    // The store of the file at `path_`, made anew when a test moves the file elsewhere.
    SettingsStore& Store() {
        if (!store_ || store_->Path() != path_) {
            store_ = std::make_unique<SettingsStore>(path_);
        }
        return *store_;
    }
    std::string Stored(const std::string& section, const std::string& key) {
        IniFile ini(path_);
        EXPECT_TRUE(ini.Load());
        return ini.GetString(section, key, kMissing);
    }
    // The welcome lines as eserver reads them: welcome[0], [1], ... up to the first missing one.
    std::vector<std::string> StoredWelcome() {
        IniFile ini(path_);
        EXPECT_TRUE(ini.Load());
        std::vector<std::string> lines;
        for (int n = 0;; ++n) {
            std::string key = "welcome[" + std::to_string(n) + "]";
            if (ini.FindKey(ini.FindSection("server"), key) < 0) {
                return lines;
            }
            lines.push_back(ini.GetString("server", key, ""));
        }
    }

    TempDir dir_;
    std::string path_ = dir_.File("tolvar.ini");
    BasicSettingsSaveState state_;
    SettingsEditor reader_;
    std::unique_ptr<SettingsStore> store_;
};

ServerSettings Example() {
    ServerSettings s;
    s.name = "Alpha";
    s.description = "first of all";
    s.publicServer = false;
    s.announcedAddress = "192.0.2.12";
    s.port = 4700;
    s.seedAddress = "192.0.2.19";
    s.seedPort = 4242;
    s.maxClients = 350;
    s.welcomeMessage = "Hello\r\nWorld\r\n";
    s.stayConnected = true;
    return s;
}

TEST_F(BasicSettingsTest, AFileWrittenFromNothingHoldsTheKeysInSaveOrder) {
    BasicSettingsSaveResult result = Save(Example());
    EXPECT_TRUE(result.saved);
    EXPECT_FALSE(result.fileUnreadable);
    EXPECT_THAT(result.pageMessage, IsEmpty());
    EXPECT_THAT(result.refusedKeys, IsEmpty());
    EXPECT_EQ(ReadFile(path_), Crlf("[server]\n"
                                    "verbose=false\n"
                                    "name=Alpha\n"
                                    "desc=first of all\n"
                                    "public=false\n"
                                    "thisIP=192.0.2.12\n"
                                    "port=4700\n"
                                    "seedIP=192.0.2.19\n"
                                    "seedPort=4242\n"
                                    "maxClients=350\n"s +
                                    kFixedFilters +
                                    "welcome[0]=Hello\n"
                                    "welcome[1]=World\n"
                                    "\n"
                                    "[Control]\n"
                                    "stay=1\n"
                                    "serverExe=eserver-test.exe\n"
                                    "\n"));
}

TEST_F(BasicSettingsTest, WhatIsSavedLoadsBackUnchanged) {
    ServerSettings saved = Example();
    saved.port = -1;
    ASSERT_TRUE(Save(saved).saved);
    EXPECT_EQ(Load(), saved);

    ServerSettings defaults;
    defaults.seedAddress = "seed.example";
    ASSERT_TRUE(Save(defaults).saved);
    ServerSettings loaded = Load();
    EXPECT_EQ(loaded.welcomeMessage, kWelcomeSignature + "\r\n"s);
    loaded.welcomeMessage.clear();
    EXPECT_EQ(loaded, defaults);
}

TEST_F(BasicSettingsTest, UnknownKeysAndSectionsStayInTheirPlaces) {
    ASSERT_TRUE(SaveOver("[server]\n"
                         "minVersion=60\n"
                         "NAME=Old\n"
                         "zlib_enable=true\n"
                         "\n"
                         "[Other]\n"
                         "x=1\n"
                         "\n"
                         "[control]\n"
                         "clear=true\n"
                         "serverExe=old.exe\n"
                         "Entry=No automatic redial\n",
                         Example())
                    .saved);
    EXPECT_EQ(ReadFile(path_), Crlf("[server]\n"
                                    "minVersion=60\n"
                                    "NAME=Alpha\n"
                                    "zlib_enable=true\n"
                                    "verbose=false\n"
                                    "desc=first of all\n"
                                    "public=false\n"
                                    "thisIP=192.0.2.12\n"
                                    "port=4700\n"
                                    "seedIP=192.0.2.19\n"
                                    "seedPort=4242\n"
                                    "maxClients=350\n"s +
                                    kFixedFilters +
                                    "welcome[0]=Hello\n"
                                    "welcome[1]=World\n"
                                    "\n"
                                    "[Other]\n"
                                    "x=1\n"
                                    "\n"
                                    "[control]\n"
                                    "clear=true\n"
                                    "serverExe=eserver-test.exe\n"
                                    "Entry=No automatic redial\n"
                                    "stay=1\n"
                                    "\n"));
}

// A first run has no file at all: the same defaults.
TEST_F(BasicSettingsTest, AFileWithOnlyTheExecutableOrNoFileGivesEveryDefault) {
    for (const bool file : {true, false}) {
        SCOPED_TRACE(file ? "only the executable" : "no file");
        std::filesystem::remove(path_);
        if (file) {
            WriteFile(path_, Crlf("[Control]\nserverExe=eserver-test.exe\n"));
        }
        ServerSettings loaded = Example();  // every member differs from its default
        ASSERT_TRUE(LoadBasicSettings(Store(), reader_, loaded));
        EXPECT_EQ(loaded.name, "Your server");
        EXPECT_EQ(loaded.description, "a server");
        EXPECT_TRUE(loaded.publicServer);
        EXPECT_EQ(loaded.port, 4661);
        EXPECT_EQ(loaded.seedAddress, "");
        EXPECT_EQ(loaded.seedPort, 4661);
        EXPECT_EQ(loaded.maxClients, 200);
        EXPECT_EQ(loaded.welcomeMessage, "");
        EXPECT_FALSE(loaded.stayConnected);
        EXPECT_EQ(loaded.announcedAddress, "");
    }
}

TEST_F(BasicSettingsTest, AnUnreadableFileLeavesTheSettingsAsTheyWere) {
    ServerSettings settings = Example();
    std::filesystem::create_directory(path_);
    EXPECT_FALSE(LoadBasicSettings(Store(), reader_, settings));
    EXPECT_EQ(settings, Example());
}

TEST_F(BasicSettingsTest, NumbersAreReadAsTheirLeadingInteger) {
    ServerSettings loaded = LoadFrom("[server]\nport=abc\nseedPort= -5\nmaxClients=300x\n");
    EXPECT_EQ(loaded.port, 0);
    EXPECT_EQ(loaded.seedPort, -5);
    EXPECT_EQ(loaded.maxClients, 300);
}

struct FlagCase {
    std::string line;  // empty: the key is missing
    bool loaded;
    std::string written;
};

class PublicFlagTable : public BasicSettingsTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(PublicFlagTable, OnlyTheExactTextTrueIsPublic) {
    ServerSettings loaded = LoadFrom("[server]\n" + GetParam().line + "\n");
    EXPECT_EQ(loaded.publicServer, GetParam().loaded);
    ASSERT_TRUE(Save(loaded).saved);
    EXPECT_EQ(Stored("server", "public"), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Values, PublicFlagTable,
                         ::testing::Values(FlagCase{"public=true", true, "true"},
                                           FlagCase{"", true, "true"},
                                           FlagCase{"public=True", false, "false"},
                                           FlagCase{"public=TRUE", false, "false"},
                                           FlagCase{"public=1", false, "false"},
                                           FlagCase{"public=", false, "false"},
                                           FlagCase{"public=true ", false, "false"}));

class StayFlagTable : public BasicSettingsTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(StayFlagTable, AnyNumberButZeroMeansStayConnected) {
    ServerSettings loaded = LoadFrom("[Control]\n" + GetParam().line + "\n");
    EXPECT_EQ(loaded.stayConnected, GetParam().loaded);
    ASSERT_TRUE(Save(loaded).saved);
    EXPECT_EQ(Stored("Control", "stay"), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Values, StayFlagTable,
                         ::testing::Values(FlagCase{"stay=1", true, "1"},
                                           FlagCase{"stay=0", false, "0"}, FlagCase{"", false, "0"},
                                           FlagCase{"stay=2", true, "1"},
                                           FlagCase{"stay=-1", true, "1"},
                                           FlagCase{"stay=on", false, "0"}));

struct WelcomeCase {
    std::string message;
    std::vector<std::string> stored;
    std::string reloaded;
};

class WelcomeTable : public BasicSettingsTest, public ::testing::WithParamInterface<WelcomeCase> {};

TEST_P(WelcomeTable, StoresOneKeyPerLineAndLoadsEachWithCrLf) {
    ServerSettings settings;
    settings.welcomeMessage = GetParam().message;
    ASSERT_TRUE(Save(settings).saved);
    EXPECT_THAT(StoredWelcome(), ElementsAreArray(GetParam().stored));
    EXPECT_EQ(Load().welcomeMessage, GetParam().reloaded);
}

const std::string kSignatureLine = kWelcomeSignature + "\r\n"s;

INSTANTIATE_TEST_SUITE_P(
    Messages, WelcomeTable,
    ::testing::Values(
        WelcomeCase{"Hello\r\n\r\nWorld\r\n", {"Hello", "World"}, "Hello\r\nWorld\r\n"},
        WelcomeCase{"", {kWelcomeSignature}, kSignatureLine},
        WelcomeCase{"\r\n\r\n\r\n", {kWelcomeSignature}, kSignatureLine},
        WelcomeCase{kSignatureLine, {kWelcomeSignature}, kSignatureLine},
        WelcomeCase{"   \r\nlast line without break",
                    {"   ", "last line without break"},
                    "   \r\nlast line without break\r\n"},
        WelcomeCase{"a\nb\r\rc\r", {"a", "bc"}, "a\r\nbc\r\n"},
        WelcomeCase{"x = y [z]\r\n", {"x = y [z]"}, "x = y [z]\r\n"}));

TEST_F(BasicSettingsTest, WelcomeLinesBehindAGapStayUntilTheGapIsFilled) {
    const std::string file = "[server]\nwelcome[0]=a\nwelcome[1]=b\nwelcome[3]=d\n";
    EXPECT_EQ(LoadFrom(file).welcomeMessage, "a\r\nb\r\n");

    ServerSettings settings;
    settings.welcomeMessage = "x\r\n";
    ASSERT_TRUE(SaveOver(file, settings).saved);
    EXPECT_EQ(Stored("server", "welcome[1]"), kMissing);
    EXPECT_EQ(Stored("server", "welcome[3]"), "d");
    EXPECT_EQ(Load().welcomeMessage, "x\r\n");

    settings.welcomeMessage = "1\r\n2\r\n3\r\n";
    ASSERT_TRUE(Save(settings).saved);
    EXPECT_EQ(Load().welcomeMessage, "1\r\n2\r\n3\r\nd\r\n");
}

TEST_F(BasicSettingsTest, ASeedServerIsWrittenWithItsPortOrNeither) {
    ServerSettings settings = Example();
    settings.welcomeMessage.clear();
    settings.seedAddress.clear();
    ASSERT_TRUE(SaveOver("[server]\nseedIP=1.2.3.4\nseedPort=4661\nname=x\n", settings).saved);
    EXPECT_EQ(Stored("server", "seedIP"), kMissing);
    EXPECT_EQ(Stored("server", "seedPort"), kMissing);
    EXPECT_EQ(Load().seedAddress, "");

    // Added again after the removal, they come behind the keys that stayed.
    settings.seedAddress = "198.51.100.78";
    settings.seedPort = 4000;
    ASSERT_TRUE(Save(settings).saved);
    EXPECT_EQ(ReadFile(path_), Crlf("[server]\n"
                                    "name=Alpha\n"
                                    "verbose=false\n"
                                    "desc=first of all\n"
                                    "public=false\n"
                                    "thisIP=192.0.2.12\n"
                                    "port=4700\n"
                                    "maxClients=350\n"s +
                                    kFixedFilters +
                                    "seedIP=198.51.100.78\n"
                                    "seedPort=4000\n"
                                    "welcome[0]="s +
                                    kWelcomeSignature +
                                    "\n"
                                    "\n"
                                    "[Control]\n"
                                    "stay=1\n"
                                    "serverExe=eserver-test.exe\n"
                                    "\n"));
}

TEST_F(BasicSettingsTest, VerboseAndFiltersAreRewrittenInPlace) {
    ASSERT_TRUE(SaveOver("[server]\n"
                         "filter[4]=mine\n"
                         "verbose=true\n"
                         "filter[0]=\n"
                         "filter[7]=kept\n",
                         ServerSettings())
                    .saved);
    const std::string saved = ReadFile(path_);
    EXPECT_EQ(saved.substr(0, saved.find("name=")), Crlf("[server]\n"
                                                         "filter[4]=(#FORMAT dll)|(#FORMAT sys)\n"
                                                         "verbose=false\n"
                                                         "filter[0]=(.part.met)\n"
                                                         "filter[7]=kept\n"));
    for (const char* line : {"filter[1]=(.part.stats)\r\n", "filter[2]=(#FORMAT met)\r\n",
                             "filter[3]=(#FORMAT part)\r\n"}) {
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    }
}

// A value that would break the file's lines is not stored; the others still are, and welcome
// lines keep their numbers without a gap so none after the refused one is lost.
TEST_F(BasicSettingsTest, RefusedValuesKeepTheirOldTextAndTheRestIsStored) {
    ServerSettings settings = Example();
    settings.name = "Al\0pha"s;
    settings.welcomeMessage = "one\r\nt\0wo\r\nthree\r\n"s;
    WriteFile(path_, Crlf("[server]\nname=Old\n[Control]\nserverExe=old.exe\n"));
    BasicSettingsSaveResult result = Save(settings, "eserver\nnew");
    EXPECT_TRUE(result.saved);
    EXPECT_THAT(result.refusedKeys, ElementsAre("name", "welcome[1]", "serverExe"));
    EXPECT_EQ(Stored("server", "name"), "Old");
    EXPECT_EQ(Stored("Control", "serverExe"), "old.exe");
    EXPECT_THAT(StoredWelcome(), ElementsAre("one", "three"));
    EXPECT_EQ(Stored("server", "desc"), "first of all");
    EXPECT_EQ(Stored("Control", "stay"), "1");
}

// Saving over a file we could not read would drop every key of eserver's that we do not know.
TEST_F(BasicSettingsTest, AnUnreadableFileIsLeftAloneAndReportedOnce) {
    std::filesystem::create_directory(path_);  // unreadable as a file even for root
    BasicSettingsSaveResult first = Save(Example());
    EXPECT_FALSE(first.saved);
    EXPECT_TRUE(first.fileUnreadable);
    EXPECT_EQ(first.pageMessage, kUnreadableText);
    BasicSettingsSaveResult again = Save(Example());
    EXPECT_TRUE(again.fileUnreadable);
    EXPECT_THAT(again.pageMessage, IsEmpty());
    EXPECT_TRUE(std::filesystem::is_directory(path_));
    EXPECT_TRUE(std::filesystem::is_empty(path_));

    // Once it is gone the file is written anew; a later spell of unreadability is told again.
    std::filesystem::remove(path_);
    BasicSettingsSaveResult anew = Save(Example());
    EXPECT_TRUE(anew.saved);
    EXPECT_THAT(anew.pageMessage, IsEmpty());
    EXPECT_EQ(Load(), Example());
    std::filesystem::remove(path_);
    std::filesystem::create_directory(path_);
    EXPECT_EQ(Save(Example()).pageMessage, kUnreadableText);
}

TEST_F(BasicSettingsTest, AFileWithoutReadPermissionKeepsItsBytes) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads a file of mode 000";
    }
    const std::string content = Crlf("[server]\nminVersion=61\nname=Old\n");
    WriteFile(path_, content);
    ASSERT_EQ(::chmod(path_.c_str(), 0), 0);
    BasicSettingsSaveResult result = Save(Example());
    EXPECT_TRUE(result.fileUnreadable);
    EXPECT_EQ(result.pageMessage, kUnreadableText);
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(path_), content);
}

TEST_F(BasicSettingsTest, AReadOnlyFileKeepsItsBytesAndTheSaveSaysWhy) {
    const std::string content = Crlf("[server]\nminVersion=61\nname=Old\n");
    WriteFile(path_, content);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir_.Path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(path_.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);

    const int outcome = InChildProcessWithoutPrivileges(dir_.Path(), [this] {
        BasicSettingsSaveResult first = Save(Example());
        if (first.saved) {
            return 1;
        }
        if (first.pageMessage != "Unable to save the settings to tolvar.ini: permission denied.") {
            return 2;
        }
        // The same failure on the next page switch is not told again.
        BasicSettingsSaveResult again = Save(Example());
        return again.saved ? 3 : again.pageMessage.empty() ? 0 : 4;
    });
    if (outcome == 101) {
        GTEST_SKIP() << dir_.Path() << " is out of the unprivileged user's reach";
    }
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(ReadFile(path_), content);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(names, ElementsAre("tolvar.ini"));
}

// Failures root cannot override: the folder of the file is missing, or the file is too large.
TEST_F(BasicSettingsTest, AFailedWriteIsToldOnceWhileTheSameFailureLasts) {
    const std::string folder = dir_.File("gone");
    path_ = folder + "/tolvar.ini";
    const std::string missingFolder =
        "Unable to save the settings to tolvar.ini: its folder does not exist.";
    const std::string tooLarge =
        "Unable to save the settings to tolvar.ini: the file is larger than allowed.";
    struct Step {
        const char* label;
        bool folderThere;
        bool sizeLimit;
        std::string message;
    };
    const Step steps[] = {
        {"first failure", false, false, missingFolder},
        {"the same again", false, false, ""},
        {"another failure", true, true, tooLarge},
        {"saved", true, false, ""},
        {"the first failure anew", false, false, missingFolder},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        std::filesystem::remove_all(folder);
        if (step.folderThere) {
            std::filesystem::create_directory(folder);
        }
        BasicSettingsSaveResult result;
        if (step.sizeLimit) {
            test::FileSizeLimit limit(64);
            result = Save(Example());
        } else {
            result = Save(Example());
        }
        EXPECT_EQ(result.saved, step.folderThere && !step.sizeLimit);
        EXPECT_FALSE(result.fileUnreadable);
        EXPECT_EQ(result.pageMessage, step.message);
    }
}

struct RefusedCase {
    const char* label;
    void (*spoil)(ServerSettings&, std::string& serverExe);
    std::vector<std::string> fields;
};

const RefusedCase kRefusedCases[] = {
    {"name", [](ServerSettings& s, std::string&) { s.name = "a\0b"s; }, {"Server's name"}},
    {"description",
     [](ServerSettings& s, std::string&) { s.description = "a\nb"; },
     {"Description"}},
    {"address",
     [](ServerSettings& s, std::string&) { s.announcedAddress = "192.0.2.1\r"; },
     {"Local IP"}},
    {"seed",
     [](ServerSettings& s, std::string&) { s.seedAddress = "192.0.2.2\0"s; },
     {"Seed server"}},
    {"two welcome lines",
     [](ServerSettings& s, std::string&) { s.welcomeMessage = "a\0\r\nb\r\nc\0\r\n"s; },
     {"Welcome message"}},
    {"executable", [](ServerSettings&, std::string& exe) { exe = "eserver\nx"; }, {"Executable"}},
    {"all of them",
     [](ServerSettings& s, std::string& exe) {
         s.name = "\n";
         s.description = "\r";
         s.announcedAddress = "\n";
         s.seedAddress = "\r";
         s.welcomeMessage = "\0"s;
         exe = "\r";
     },
     {"Server's name", "Description", "Local IP", "Seed server", "Executable", "Welcome message"}},
};

TEST_F(BasicSettingsTest, RefusedValuesAreToldByTheFieldsThePageShows) {
    for (const RefusedCase& c : kRefusedCases) {
        SCOPED_TRACE(c.label);
        BasicSettingsSaveState fresh;
        state_ = fresh;
        ServerSettings settings = Example();
        std::string exe = "eserver-test.exe";
        c.spoil(settings, exe);
        BasicSettingsSaveResult result = Save(settings, exe);
        EXPECT_TRUE(result.saved);
        EXPECT_EQ(result.refusedFields, c.fields);
        EXPECT_THAT(result.pageMessage, ::testing::EndsWith(" " + c.fields.back() + "."));
    }
}

TEST_F(BasicSettingsTest, TheSameRefusalIsToldOnceUntilItChanges) {
    ServerSettings settings = Example();
    settings.name = "a\nb";
    EXPECT_EQ(Save(settings).pageMessage,
              "These values hold a line break or a NUL character and were not saved to "
              "tolvar.ini: Server's name.");
    BasicSettingsSaveResult again = Save(settings);
    EXPECT_THAT(again.refusedFields, ElementsAre("Server's name"));
    EXPECT_THAT(again.pageMessage, IsEmpty());

    settings.description = "c\nd";
    EXPECT_THAT(Save(settings).pageMessage, ::testing::HasSubstr("Server's name, Description."));
    settings = Example();
    EXPECT_THAT(Save(settings).pageMessage, IsEmpty());
    settings.description = "c\nd";
    EXPECT_THAT(Save(settings).pageMessage, ::testing::HasSubstr("tolvar.ini: Description."));
}

}  // namespace
}  // namespace tolvar
