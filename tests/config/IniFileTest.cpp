#include "config/IniFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar {
namespace {

using test::Crlf;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

class IniFileTest : public ::testing::Test {
  protected:
    // Loads `content` from a real file, as every user of the store does.
    void LoadText(const std::string& content) {
        WriteFile(path_, content);
        ini_.SetPath(path_);
        ASSERT_TRUE(ini_.Load());
    }
    std::string SavedText() {
        EXPECT_TRUE(ini_.Save());
        return ReadFile(path_);
    }

    TempDir dir_;
    std::string path_ = dir_.File("tolvar.ini");
    IniFile ini_;
};

TEST_F(IniFileTest, WritesSectionsKeysAndBlankLines) {
    ini_.SetPath(path_);
    ini_.SetString("server", "name", "Your server");
    ini_.SetInt("server", "port", 4661);
    ini_.SetInt("Control", "stay", 0);
    EXPECT_EQ(SavedText(), Crlf("[server]\nname=Your server\nport=4661\n\n[Control]\nstay=0\n\n"));
}

struct LineCase {
    std::string line;
    std::string section;
    std::string key;
    std::string value;
};

class IniLineTable : public IniFileTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(IniLineTable, ReadsTheLineIntoItsSectionAndKey) {
    const LineCase& c = GetParam();
    LoadText(c.line);
    int s = ini_.FindSection(c.section);
    ASSERT_GE(s, 0);
    ASSERT_GE(ini_.FindKey(s, c.key), 0);
    EXPECT_EQ(ini_.GetString(c.section, c.key, "default"), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IniLineTable,
    ::testing::Values(
        LineCase{"[server]\nname=Your server", "server", "name", "Your server"},
        LineCase{"[[x]]\na=1", "x", "a", "1"}, LineCase{"[ server ]\na=1", " server ", "a", "1"},
        LineCase{"[s]\nname = x", "s", "name ", " x"}, LineCase{"[s]\na=b=c", "s", "a", "b=c"},
        LineCase{"[s]\nkey=", "s", "key", ""}, LineCase{"[s]\n=x", "s", "", "x"},
        LineCase{"a=1\n[s]\nb=2", "", "a", "1"}, LineCase{"[s]\r\nkey=v\r\n", "s", "key", "v"},
        // A CR inside a line is kept as the file had it; only the one before LF goes.
        LineCase{"[s]\nkey=a\rb\r\n", "s", "key", "a\rb"},
        LineCase{"[s]\nlast=no break", "s", "last", "no break"},
        LineCase{"[s]\nthis line has no equals sign\nk=v", "s", "k", "v"},
        LineCase{"[]\nk=v", "", "k", "v"}));

TEST_F(IniFileTest, BlanksAroundTheEqualsSignBelongToKeyAndValue) {
    LoadText("[server]\nname = x\n");
    EXPECT_EQ(ini_.GetString("server", "name", "Your server"), "Your server");
    EXPECT_EQ(ini_.LastError(), "Unable to locate specified value.");
}

TEST_F(IniFileTest, EmptyValueIsNotReplacedByTheDefault) {
    LoadText("[server]\nwelcome[0]=\n");
    EXPECT_EQ(ini_.GetString("server", "welcome[0]", "default"), "");
}

TEST_F(IniFileTest, LookupIgnoresLetterCaseAndWriteKeepsTheStoredCase) {
    LoadText("[Control]\nEntry=dsl\n");
    EXPECT_EQ(ini_.GetString("CONTROL", "ENTRY", ""), "dsl");
    EXPECT_TRUE(ini_.SetString("Control", "entry", "x"));
    EXPECT_EQ(SavedText(), Crlf("[Control]\nEntry=x\n\n"));
}

TEST_F(IniFileTest, RepeatedHeadersAndKeysMergeAtTheFirstPlace) {
    LoadText("[a]\nk=1\nj=2\n[b]\nx=1\n[A]\nK=3\nm=4\n");
    EXPECT_EQ(SavedText(), Crlf("[a]\nk=3\nj=2\nm=4\n\n[b]\nx=1\n\n"));
}

TEST_F(IniFileTest, EntriesBeforeAnyHeaderRoundTripUnderTheEmptyHeader) {
    LoadText("loose=1\n[s]\nk=v\n");
    const std::string saved = SavedText();
    EXPECT_EQ(saved, Crlf("[]\nloose=1\n\n[s]\nk=v\n\n"));
    IniFile again(path_);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetString("", "loose", ""), "1");
}

TEST_F(IniFileTest, RoundTripKeepsUnknownKeysAndSectionsInPlace) {
    LoadText("[server]\nname=a\nmystery=42\nport=1\n\n[other]\nz=9\n\n[Control]\nstay=1\n\n");
    ini_.SetString("server", "name", "b");
    ini_.SetString("server", "added", "new");
    ini_.SetString("Control", "serverExe", "eserver-sim");
    EXPECT_EQ(SavedText(),
              Crlf("[server]\nname=b\nmystery=42\nport=1\nadded=new\n\n[other]\nz=9\n\n"
                   "[Control]\nstay=1\nserverExe=eserver-sim\n\n"));
}

TEST_F(IniFileTest, AValueEndingInCarriageReturnSurvivesSaveAndReload) {
    LoadText("[s]\nk=v\r\r\n");
    ASSERT_TRUE(ini_.Save());
    IniFile again(path_);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetString("s", "k", ""), "v\r");
}

TEST_F(IniFileTest, RemovedKeysLeaveTheirSectionInPlace) {
    LoadText("[a]\nk=1\n[b]\nx=1\ny=2\n[c]\nq=1\n");
    EXPECT_TRUE(ini_.RemoveKey("a", "K"));
    EXPECT_FALSE(ini_.RemoveKey("a", "k"));
    EXPECT_FALSE(ini_.RemoveKey("missing", "k"));
    EXPECT_TRUE(ini_.RemoveKey("b", "x"));
    EXPECT_EQ(ini_.FindKey(ini_.FindSection("b"), "y"), 0);
    EXPECT_EQ(SavedText(), Crlf("[b]\ny=2\n\n[c]\nq=1\n\n"));
    // The emptied section keeps its place for keys added later.
    ini_.SetString("a", "new", "1");
    EXPECT_EQ(SavedText(), Crlf("[a]\nnew=1\n\n[b]\ny=2\n\n[c]\nq=1\n\n"));
}

// Removals in numbers, across the points where the store tidies up after them: the keys that
// stay keep their order, bytes and positions, and a key removed and set again goes to the end.
TEST_F(IniFileTest, ManyRemovalsKeepTheOrderAndBytesOfTheRest) {
    constexpr int kKeys = 300;
    std::string file = "; comment=kept\n[Big]\n";
    for (int i = 0; i < kKeys; ++i) {
        file += "Key" + std::to_string(i) + "= value " + std::to_string(i) + " \n";
    }
    file += "\n[small]\nx=1\n";
    LoadText(file);
    // Every key but each fifth, in a letter case of its own, from the back and the front in turn.
    std::vector<int> order;
    for (int low = 0, high = kKeys - 1; low <= high; ++low, --high) {
        order.push_back(high);
        if (low != high) {
            order.push_back(low);
        }
    }
    for (const int i : order) {
        if (i % 5 != 0) {
            ASSERT_TRUE(ini_.RemoveKey("BIG", "kEY" + std::to_string(i))) << i;
            ASSERT_FALSE(ini_.RemoveKey("big", "key" + std::to_string(i))) << i;
        }
    }
    ASSERT_TRUE(ini_.SetString("big", "KEY7", "again"));
    ASSERT_TRUE(ini_.RemoveKey("small", "X"));

    std::string expected = "[]\n; comment=kept\n\n[Big]\n";
    for (int i = 0; i < kKeys; i += 5) {
        EXPECT_EQ(ini_.FindKey(ini_.FindSection("big"), "key" + std::to_string(i)), i / 5);
        expected += "Key" + std::to_string(i) + "= value " + std::to_string(i) + " \n";
    }
    expected += "KEY7=again\n\n";
    EXPECT_EQ(ini_.FindKey(ini_.FindSection("big"), "key7"), kKeys / 5);
    EXPECT_EQ(ini_.GetString("big", "key10", ""), " value 10 ");
    EXPECT_EQ(ini_.Find("big", "key11"), nullptr);
    EXPECT_EQ(SavedText(), Crlf(expected));
}

TEST_F(IniFileTest, SavingAnEmptyStoreLeavesAnEmptyFile) {
    WriteFile(path_, "old");
    ini_.SetPath(path_);
    EXPECT_EQ(SavedText(), Crlf(""));
}

TEST_F(IniFileTest, MissingFileLeavesLastErrorEmptyUntilALookupFails) {
    ini_.SetPath(dir_.File("absent.ini"));
    EXPECT_FALSE(ini_.Load());
    EXPECT_EQ(ini_.LastError(), "");
    EXPECT_EQ(ini_.GetString("server", "name", "Your server"), "Your server");
    EXPECT_EQ(ini_.LastError(), "Unable to locate specified key.");
}

// A path that runs through a plain file names no file either: nothing there to keep.
TEST_F(IniFileTest, APathBelowAPlainFileIsNoFile) {
    WriteFile(path_, "[s]\nk=1\n");
    for (const std::string& missing : {dir_.File("absent.ini"), path_ + "/tolvar.ini"}) {
        SCOPED_TRACE(missing);
        IniFile ini(missing);
        ini.SetString("kept", "k", "v");
        EXPECT_FALSE(ini.Load());
        EXPECT_EQ(ini.LastError(), "");
        EXPECT_EQ(ini.GetString("kept", "k", ""), "v");
    }
}

TEST_F(IniFileTest, UnreadableFileIsReportedAndLoadsNothing) {
    // A directory where the file should be cannot be read as one, also for root.
    ini_.SetPath(dir_.Path());
    ini_.SetString("kept", "k", "v");
    EXPECT_FALSE(ini_.Load());
    EXPECT_EQ(ini_.LastError(), "Unable to open ini file.");
    EXPECT_EQ(ini_.GetString("kept", "k", ""), "v");
}

// What may stand under the settings file's name but must not be read as one: each is refused
// at once, as unreadable, so neither the window nor the memory is held up and no save replaces
// it. Loaded in a child with an alarm, as a load that hangs is the fault to show.
struct PlantedFile {
    const char* name;
    std::function<void(const std::string& path)> plant;
};

void PrintTo(const PlantedFile& planted, std::ostream* out) {
    *out << planted.name;
}

class PlantedFileTable : public ::testing::TestWithParam<PlantedFile> {};

TEST_P(PlantedFileTable, IsRefusedAtOnceAsUnreadable) {
    TempDir dir;
    const std::string path = dir.File("tolvar.ini");
    GetParam().plant(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);
        IniFile ini(path);
        const bool loaded = ini.Load();
        int error = 0;
        const bool saved = ini.Save(&error);
        ::_exit(!loaded && ini.Unreadable() && !saved && error != 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the load hung (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the file was loaded or replaced";
}

INSTANTIATE_TEST_SUITE_P(
    IniFileTest, PlantedFileTable,
    ::testing::Values(
        PlantedFile{"LargerThanTheBound",
                    [](const std::string& path) {
                        // Sparse: it takes no room on the disk.
                        WriteFile(path, "[s]\nk=1\n");
                        ASSERT_EQ(::truncate(path.c_str(), IniFile::kMaxFileBytes + 1), 0);
                    }},
        PlantedFile{"NamedPipe",
                    [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        PlantedFile{
            "LinkToAnEndlessDevice",
            [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }}),
    [](const auto& planted) { return std::string(planted.param.name); });

TEST_F(IniFileTest, LoadMergesIntoWhatTheStoreHolds) {
    ini_.SetString("s", "mine", "1");
    ini_.SetString("s", "k", "old");
    LoadText("[s]\nk=file\n");
    EXPECT_EQ(ini_.GetString("s", "mine", ""), "1");
    EXPECT_EQ(ini_.GetString("s", "k", ""), "file");
}

// The store views the texts merged into it: they must outlive the caller's copy, and a value
// handed out as a string follows the key's later changes until the key goes.
TEST_F(IniFileTest, ValuesOutliveTheTextTheyCameFromAndFollowTheirChanges) {
    {
        auto shared = std::make_shared<const std::string>(Crlf("[a]\nk=from a share\n"));
        ini_.Merge(shared);
    }
    ini_.Merge(Crlf("[b]\nk=from a temporary\nm=one\n"));
    const std::string* m = ini_.Find("b", "m");
    ASSERT_NE(m, nullptr);
    ini_.Merge(Crlf("[B]\nM=two\n"));
    EXPECT_EQ(*m, "two");
    ASSERT_TRUE(ini_.SetString("b", "m", std::string(40, 'x')));
    EXPECT_EQ(*m, std::string(40, 'x'));
    EXPECT_EQ(ini_.Find("b", "m"), m);
    std::vector<std::string> seen;
    ini_.ForEachEntry(
        [&](const std::string& section, const std::string& key, const std::string& value) {
            seen.push_back(section + "/" + key + "=" + value);
        });
    EXPECT_THAT(seen, ::testing::ElementsAre("a/k=from a share", "b/k=from a temporary",
                                             "b/m=" + std::string(40, 'x')));
    EXPECT_EQ(
        ini_.Text(),
        Crlf("[a]\nk=from a share\n\n[b]\nk=from a temporary\nm=" + std::string(40, 'x') + "\n\n"));
}

TEST_F(IniFileTest, ReadsLinesOfAnyLength) {
    const std::string longValue(100000, 'v');
    LoadText("[s]\nlong=" + longValue + "\nafter=1\n");
    EXPECT_EQ(ini_.GetString("s", "long", ""), longValue);
    EXPECT_EQ(ini_.GetString("s", "after", ""), "1");
}

TEST_F(IniFileTest, CreateFalseChangesOnlyWhatExists) {
    ini_.SetString("s", "k", "1");
    EXPECT_FALSE(ini_.SetString("t", "k", "2", false));
    EXPECT_FALSE(ini_.SetInt("s", "other", 2, false));
    EXPECT_TRUE(ini_.SetInt("s", "k", -7, false));
    EXPECT_EQ(ini_.GetString("s", "k", ""), "-7");
    EXPECT_EQ(ini_.FindSection("t"), -1);
    EXPECT_EQ(ini_.FindKey(-1, "k"), -1);
}

struct IntCase {
    std::string text;
    int value;
};

class GetIntTable : public ::testing::TestWithParam<IntCase> {};

TEST_P(GetIntTable, ConvertsLikeAtoiAndSaturates) {
    IniFile ini;
    ini.SetString("s", "k", GetParam().text);
    EXPECT_EQ(ini.GetInt("s", "k", "0"), GetParam().value);
    // The default is a text and converts the same way.
    EXPECT_EQ(ini.GetInt("s", "missing", GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GetIntTable,
    ::testing::Values(IntCase{"12abc", 12}, IntCase{" -5", -5}, IntCase{"abc", 0}, IntCase{"", 0},
                      IntCase{"+7", 7}, IntCase{"\t 42 ", 42}, IntCase{"- 3", 0},
                      IntCase{"2147483647", INT_MAX}, IntCase{"2147483648", INT_MAX},
                      IntCase{"-2147483648", INT_MIN}, IntCase{"99999999999999999999999", INT_MAX},
                      IntCase{"-99999999999999999999999", INT_MIN}));

// A value holding a line break would write lines and sections of its own into the file.
struct RefusedCase {
    std::string section;
    std::string key;
    std::string value;
};

class RefusedTable : public IniFileTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTable, StoresNothingAndLeavesTheFileIntact) {
    LoadText("[server]\nname=a\n");
    const RefusedCase& c = GetParam();
    EXPECT_FALSE(ini_.SetString(c.section, c.key, c.value));
    EXPECT_EQ(SavedText(), Crlf("[server]\nname=a\n\n"));
}

const std::string kNul(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedTable,
    ::testing::Values(RefusedCase{"server", "name", "x\n[Control]\nserverExe=/bin/evil"},
                      RefusedCase{"server", "name", "x\r"},
                      RefusedCase{"server", "name", "a" + kNul},
                      RefusedCase{"server", "na\nme", "x"}, RefusedCase{"server", "n\r", "x"},
                      RefusedCase{"server", "n" + kNul, "x"}, RefusedCase{"ser\nver", "name", "x"},
                      RefusedCase{"s\r", "name", "x"}, RefusedCase{"s" + kNul, "name", "x"}));

TEST(IniFileInt, SetIntRefusesNothingAndWritesDecimal) {
    IniFile ini;
    EXPECT_TRUE(ini.SetInt("s", "min", INT_MIN));
    EXPECT_TRUE(ini.SetInt("s", "zero", 0));
    EXPECT_EQ(ini.GetString("s", "min", ""), "-2147483648");
    EXPECT_EQ(ini.GetString("s", "zero", ""), "0");
}

}  // namespace
}  // namespace tolvar
