#include "Velidex/Velidex.h"

#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using tolvar::test::TempDir;
using tolvar::test::WriteFile;

// Every test records the shown texts instead of opening a box, and leaves the library's own
// box in place afterwards.
class VelidexTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CVelidex::SetMessagePresenter([this](const std::string& text) { shown_.push_back(text); });
    }
    void TearDown() override { CVelidex::SetMessagePresenter(nullptr); }

    std::string ListFile(const std::string& bytes, const std::string& name = "Velidex.txt") {
        const std::string path = dir_.File(name);
        WriteFile(path, bytes);
        return path;
    }

    // The remaining entries, each as its four fields joined by "|".
    static std::vector<std::string> Drain(CVelidex& list) {
        std::vector<std::string> entries;
        std::string a, b, c, d;
        while (list.GetNextEntry(a, b, c, d)) {
            entries.push_back(a + "|" + b + "|" + c + "|" + d);
        }
        return entries;
    }

    TempDir dir_;
    std::vector<std::string> shown_;
};

TEST_F(VelidexTest, WorkedExample) {
    const std::string text =
        "add('192.0.2.7','4661','First server','Fast line','1200')\n"
        "add('198.51.100.20','4661','','Second','55')\n"
        "add('203.0.113.5','4661')\n";
    CVelidex list;
    ASSERT_TRUE(list.OpenVelidexFile(ListFile(text).c_str()));
    std::string a, b, c, d;
    ASSERT_TRUE(list.GetNextEntry(a, b, c, d));
    EXPECT_THAT((std::vector<std::string>{a, b, c, d}),
                ElementsAre("192.0.2.7", "4661", "First server", "Fast line"));
    ASSERT_TRUE(list.GetNextEntry(a, b, c, d));
    EXPECT_THAT((std::vector<std::string>{a, b, c, d}),
                ElementsAre("198.51.100.20", "4661", "Second", "55"));
    EXPECT_FALSE(list.GetNextEntry(a, b, c, d));
    EXPECT_THAT(shown_, ElementsAre(text));
}

struct ScanCase {
    const char* name;
    std::string text;
    std::vector<std::string> entries;
};

// Names the case in failure reports instead of dumping its bytes.
void PrintTo(const ScanCase& scanCase, std::ostream* out) {
    *out << scanCase.name;
}

class VelidexScan : public VelidexTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(VelidexScan, StoresTheUsableRecords) {
    CVelidex list;
    ASSERT_TRUE(list.OpenVelidexFile(ListFile(GetParam().text).c_str()));
    EXPECT_THAT(Drain(list), ElementsAreArray(GetParam().entries));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VelidexScan,
    ::testing::Values(
        ScanCase{"EmptyFile", "", {}}, ScanCase{"NoRecord", "<html>no servers today</html>", {}},
        ScanCase{"TextAroundRecordsIgnored",
                 "<pre>head add('1','2','3','4') junk, ) add('5','6','7','8') tail",
                 {"1|2|3|4", "5|6|7|8"}},
        ScanCase{"FirstRecordWithoutApostrophe", "add(1,2,3,4)", {"1|2|3|4"}},
        ScanCase{"LaterRecordWithoutApostropheNotFound",
                 "add('a','b','c','d') add(e,f,g,h) add('i','j','k','l')",
                 {"a|b|c|d", "i|j|k|l"}},
        ScanCase{"SpacesAfterCommasKept", "add('a', 'b', 'c', 'd')", {"a| b| c| d"}},
        ScanCase{"ParenthesisInValueEndsRecord", "add('a','b','c','d)e','f')", {"a|b|c|d"}},
        ScanCase{"ParenthesisTooEarlyLosesRecord", "add('a','b)c','d','e')", {}},
        ScanCase{"CommaInValueShifts", "add('a','b,c','d','e')", {"a|b|c|d"}},
        ScanCase{"FiveValuesKeepFour", "add('a','b','c','d','e')", {"a|b|c|d"}},
        ScanCase{"ThreeValuesSkipped", "add('a','b','c') add('e','f','g','h')", {"e|f|g|h"}},
        ScanCase{"EmptyValuesDropped", "add('a','','b','','c','d')", {"a|b|c|d"}},
        ScanCase{"ApostrophesRemovedEverywhere", "add('O'Neil','''','b','c','d')", {"ONeil|b|c|d"}},
        ScanCase{"CaseSensitive", "ADD('a','b','c','d') Add('e','f','g','h')", {}},
        ScanCase{
            "AdjacentRecords", "add('a','b','c','d')add('e','f','g','h')", {"a|b|c|d", "e|f|g|h"}},
        // Only ")" ends a record; an "add('" inside one is part of its text.
        ScanCase{"RecordStartInsideRecord", "add('a',add('b','c','d')", {"a|add(b|c|d"}},
        ScanCase{"DoubleStartAtTheFront", "add(add('a','b','c','d')", {"add(a|b|c|d"}},
        ScanCase{"SkippedRecordThenNext", "add(x) add('a','b','c','d')", {"a|b|c|d"}},
        ScanCase{"UnclosedFirstRecord", "add('a','b','c','d'", {}},
        ScanCase{"UnclosedLastRecord", "add('1','2','3','4') add('a','b','c','d'", {"1|2|3|4"}},
        // CR LF reads as LF, a lone CR stays.
        ScanCase{"LineBreaksInValues", "add('a','b','c\r\nd','e\rf')", {"a|b|c\nd|e\rf"}},
        ScanCase{"BytesKeptAsTheyAre",
                 std::string("add('\xc3\xa9','\0','\t','\xff')", 21),
                 {std::string("\xc3\xa9|\0|\t|\xff", 8)}}),
    [](const ::testing::TestParamInfo<ScanCase>& param) { return std::string(param.param.name); });

TEST_F(VelidexTest, ShowsTheWholeTextWithJoinedLineBreaksBeforeScanning) {
    CVelidex list;
    ASSERT_TRUE(list.OpenVelidexFile(ListFile("one\r\ntwo\r\r\nthree\rfour\r\n").c_str()));
    EXPECT_THAT(shown_, ElementsAre("one\ntwo\r\nthree\rfour\n"));

    shown_.clear();
    ASSERT_TRUE(list.OpenVelidexFile(ListFile("", "empty.txt").c_str()));
    EXPECT_THAT(shown_, ElementsAre(""));
}

// A list of a megabyte: the box gets its first lines up to 64 KiB and a last line that says
// how much of the file it does not show; every entry is handed out all the same.
TEST_F(VelidexTest, ShowsTheFirstLinesOfALargeFileAndSaysHowMuchIsNotShown) {
    std::string text;
    int records = 0;
    for (; text.size() < 1024 * 1024; ++records) {
        text += "add('192.0.2." + std::to_string(records % 250) + "','4661','Server " +
                std::to_string(records) + "','Line')\r\n";
    }
    std::string joined = text;
    for (auto at = joined.find("\r\n"); at != std::string::npos; at = joined.find("\r\n", at)) {
        joined.erase(at, 1);
    }
    CVelidex list;
    ASSERT_TRUE(list.OpenVelidexFile(ListFile(text).c_str()));
    EXPECT_EQ(Drain(list).size(), static_cast<std::size_t>(records));
    ASSERT_EQ(shown_.size(), 1u);
    const std::string& shown = shown_[0];
    const std::size_t note = shown.rfind("\n[");
    ASSERT_NE(note, std::string::npos);
    const std::string part = shown.substr(0, note + 1);
    // Whole lines from the start, as many as fit in 64 KiB.
    EXPECT_LE(part.size(), 65536u);
    EXPECT_GT(part.size(), 65536u - 100);
    EXPECT_EQ(joined.compare(0, part.size(), part), 0);
    EXPECT_EQ(part.back(), '\n');
    EXPECT_EQ(shown.substr(note + 1),
              "[The rest of the file is not shown: " + std::to_string(joined.size() - part.size()) +
                  " more bytes.]");

    // Up to the bound the whole text is shown; one line without a break is cut at the bound,
    // never inside a character.
    shown_.clear();
    const std::string exact(65536, 'x');
    ASSERT_TRUE(list.OpenVelidexFile(ListFile(exact, "exact.txt").c_str()));
    std::string longLine = std::string(65535, 'y') + "\xc3\xa9" + "z";
    ASSERT_TRUE(list.OpenVelidexFile(ListFile(longLine, "line.txt").c_str()));
    EXPECT_THAT(shown_, ElementsAre(exact, std::string(65535, 'y') +
                                               "\n[The rest of the file is not shown: 3 more "
                                               "bytes.]"));
}

// For a reader on a worker thread: the same reading, and the text left to the caller to show
// on the window thread, through the same box.
TEST_F(VelidexTest, ReadWithoutShowingGivesTheTextToShowLater) {
    const std::string path = ListFile("add('a','b','c','d')\r\nadd('e','f','g','h')\r\n");
    CVelidex list;
    std::string shown;
    ASSERT_TRUE(list.ReadVelidexFile(path.c_str(), shown));
    EXPECT_THAT(shown_, IsEmpty());
    EXPECT_EQ(shown, "add('a','b','c','d')\nadd('e','f','g','h')\n");
    EXPECT_THAT(Drain(list), ElementsAre("a|b|c|d", "e|f|g|h"));
    CVelidex::ShowListText(shown);
    EXPECT_THAT(shown_, ElementsAre(shown));

    shown = "untouched";
    EXPECT_FALSE(list.ReadVelidexFile(dir_.File("missing.txt").c_str(), shown));
    EXPECT_EQ(shown, "untouched");

    // The text handed over as soon as the file is read, once, and not for a file that is not.
    std::vector<std::string> handed;
    const auto hand = [&handed](std::string&& text) { handed.push_back(std::move(text)); };
    ASSERT_TRUE(list.ReadVelidexFile(path.c_str(), hand));
    EXPECT_THAT(handed, ElementsAre("add('a','b','c','d')\nadd('e','f','g','h')\n"));
    EXPECT_THAT(Drain(list), ElementsAre("a|b|c|d", "e|f|g|h"));
    EXPECT_FALSE(list.ReadVelidexFile(dir_.File("missing.txt").c_str(), hand));
    EXPECT_THAT(handed, SizeIs(1));
    EXPECT_THAT(shown_, SizeIs(1));  // no box of its own
}

// A file is read up to 256 MiB, the most a download may hold; what lies beyond is not read.
TEST_F(VelidexTest, AFileIsReadNoFurtherThanItsBound) {
    constexpr off_t kBound = 256 * 1024 * 1024;
    const std::string before = "add('a','b','c','d')";
    const std::string after = "add('e','f','g','h')";
    const std::string path = dir_.File("huge.txt");
    {
        // Holes of zeros, so the file costs the disk nothing.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const off_t start = kBound - static_cast<off_t>(before.size());
        ASSERT_EQ(::pwrite(fd, before.data(), before.size(), start),
                  static_cast<ssize_t>(before.size()));
        ASSERT_EQ(::pwrite(fd, after.data(), after.size(), kBound + 10),
                  static_cast<ssize_t>(after.size()));
        ::close(fd);
    }
    CVelidex list;
    ASSERT_TRUE(list.OpenVelidexFile(path.c_str()));
    EXPECT_THAT(Drain(list), ElementsAre("a|b|c|d"));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_THAT(shown_[0], ::testing::EndsWith("[The rest of the file is not shown: " +
                                               std::to_string(kBound - 65536) + " more bytes.]"));
}

TEST_F(VelidexTest, ValueOfBarsAloneIsPassedOver) {
    // "1.2.3.4|||n|d" splits into three fields only; the next good entry follows.
    CVelidex list;
    ASSERT_TRUE(list.OpenVelidexFile(
        ListFile("add('1.2.3.4','|','n','d') add('5','6','7','8') add('9','||','x','y')").c_str()));
    std::string a = "a", b = "b", c = "c", d = "d";
    ASSERT_TRUE(list.GetNextEntry(a, b, c, d));
    EXPECT_THAT((std::vector<std::string>{a, b, c, d}), ElementsAre("5", "6", "7", "8"));
    EXPECT_FALSE(list.GetNextEntry(a, b, c, d));
    EXPECT_THAT((std::vector<std::string>{a, b, c, d}), ElementsAre("5", "6", "7", "8"));
}

TEST_F(VelidexTest, BarInsideValueShiftsTheFields) {
    CVelidex list;
    ASSERT_TRUE(list.OpenVelidexFile(ListFile("add('a|b','c','d','e')").c_str()));
    EXPECT_THAT(Drain(list), ElementsAre("a|b|c|d"));
}

TEST_F(VelidexTest, NothingToHandOutLeavesTheStringsAlone) {
    CVelidex fresh;
    std::string a = "a", b = "b", c = "c", d = "d";
    EXPECT_FALSE(fresh.GetNextEntry(a, b, c, d));
    EXPECT_THAT((std::vector<std::string>{a, b, c, d}), ElementsAre("a", "b", "c", "d"));

    CVelidex empty;
    ASSERT_TRUE(empty.OpenVelidexFile(ListFile("add('a','b')").c_str()));
    EXPECT_FALSE(empty.GetNextEntry(a, b, c, d));
    EXPECT_THAT((std::vector<std::string>{a, b, c, d}), ElementsAre("a", "b", "c", "d"));
}

TEST_F(VelidexTest, FailedOpenKeepsEntriesAndPositionAndShowsNothing) {
    CVelidex list;
    ASSERT_TRUE(list.OpenVelidexFile(
        ListFile("add('1','2','3','4') add('5','6','7','8') add('9','a','b','c')").c_str()));
    std::string a, b, c, d;
    ASSERT_TRUE(list.GetNextEntry(a, b, c, d));
    shown_.clear();

    EXPECT_FALSE(list.OpenVelidexFile(dir_.File("missing.txt").c_str()));
    // A directory opens but cannot be read.
    EXPECT_FALSE(list.OpenVelidexFile(dir_.Path().c_str()));
    EXPECT_FALSE(list.OpenVelidexFile(nullptr));

    EXPECT_THAT(shown_, IsEmpty());
    EXPECT_THAT(Drain(list), ElementsAre("5|6|7|8", "9|a|b|c"));
}

TEST_F(VelidexTest, SecondOpenParsesAfreshAndRewinds) {
    CVelidex list;
    const std::string first = ListFile("add('1','2','3','4') add('5','6','7','8')", "first.txt");
    ASSERT_TRUE(list.OpenVelidexFile(first.c_str()));
    std::string a, b, c, d;
    ASSERT_TRUE(list.GetNextEntry(a, b, c, d));

    ASSERT_TRUE(list.OpenVelidexFile(first.c_str()));
    EXPECT_THAT(Drain(list), ElementsAre("1|2|3|4", "5|6|7|8"));

    ASSERT_TRUE(list.OpenVelidexFile(ListFile("add('a','b','c','d')", "second.txt").c_str()));
    EXPECT_THAT(Drain(list), ElementsAre("a|b|c|d"));

    // A list without usable records still replaces the old one.
    ASSERT_TRUE(list.OpenVelidexFile(first.c_str()));
    ASSERT_TRUE(list.OpenVelidexFile(ListFile("nothing", "third.txt").c_str()));
    EXPECT_THAT(Drain(list), IsEmpty());
}

TEST_F(VelidexTest, RelativePathResolvesAgainstTheCurrentDirectory) {
    ListFile("add('a','b','c','d')");
    tolvar::test::CurrentDir inside(dir_.Path());
    CVelidex list;
    ASSERT_TRUE(list.OpenVelidexFile("Velidex.txt"));
    EXPECT_THAT(Drain(list), ElementsAre("a|b|c|d"));
}

TEST_F(VelidexTest, DefaultBoxWithoutWidgetApplicationShowsNothing) {
    // Without a QApplication the library's own box must return at once instead of blocking.
    CVelidex::SetMessagePresenter(nullptr);
    CVelidex list;
    ASSERT_TRUE(list.OpenVelidexFile(ListFile("add('a','b','c','d')").c_str()));
    EXPECT_THAT(Drain(list), ElementsAre("a|b|c|d"));
    EXPECT_THAT(shown_, IsEmpty());
}

TEST(VelidexUrl, IsTheServerListAddressOfTheBuiltInHost) {
    const CVelidex list;
    EXPECT_STREQ(list.GetURL(),
                 "http://" VELIDEX_TEST_SERVER_LIST_HOST ":90/pl/velidex/velidex.pl?sort=nr");
    EXPECT_EQ(list.GetURL(), CVelidex().GetURL());
}

}  // namespace
