// The watch over a list that arrives in pieces: whether it holds a server, wherever the pieces
// are cut, and always as the list library itself reads the same bytes.
#include "seed/ServerLineWatch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Velidex/Velidex.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar {
namespace {

bool FoundWhole(const std::string& text) {
    ServerLineWatch watch;
    watch.Feed(text);
    return watch.Found();
}

// The same text cut once at `at`, or fed a byte at a time.
bool FoundCut(const std::string& text, std::size_t at) {
    ServerLineWatch watch;
    watch.Feed(std::string_view(text).substr(0, at));
    watch.Feed(std::string_view(text).substr(at));
    return watch.Found();
}

bool FoundByteByByte(const std::string& text) {
    ServerLineWatch watch;
    for (const char c : text) {
        watch.Feed(std::string_view(&c, 1));
    }
    return watch.Found();
}

TEST(ServerLineWatchTest, FindsAServerAsTheReaderWouldWhereverThePiecesAreCut) {
    struct Case {
        const char* text;
        bool found;
    };
    const Case cases[] = {
        {"", false},
        {"<html><body>Please sign in</body></html>", false},
        {"add('192.0.2.1','4661','alpha','Fast line','7')", true},
        {"<script>\r\nadd('192.0.2.1','4661','a','b')\r\n", true},
        // The first record needs no apostrophe, every later one does.
        {"add(192.0.2.1,4661,a,b)", true},
        {"add('a','b','c')add(a,b,c,d)", false},
        {"add('a','b','c')add('a','b','c','d')", true},
        {"aadd('a','b','c','d')", true},
        {"ADD('a','b','c','d')", false},
        // Four values once the empty ones are gone, and four fields once split at "|".
        {"add('a','b','c')", false},
        {"add('a','','b','','c','d')", true},
        {"add('a','''','b','c')", false},
        {"add('a','|','b','c')", false},
        {"add('a','||','b','c','d')", false},
        {"add('a|b','c','d')", false},
        {"add('a|b','c','d','e')", true},
        {"add('a','b','c','d|')", true},
        // A record ends at its first ")", and one without any ends nothing.
        {"add('a','b',')','c','d')", false},
        {"add('a','b','c','d'", false},
        {"add('a','b','c')x)add('a','b','c','d')", true},
        {"add('a','b','c','d')add('", true},
        {"add('add('a','b','c')", false},
        {"add('a',\r\n'b','c','d')", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        EXPECT_EQ(FoundWhole(text), c.found);
        EXPECT_EQ(FoundByteByByte(text), c.found);
        for (std::size_t at = 0; at <= text.size(); ++at) {
            ASSERT_EQ(FoundCut(text, at), c.found) << "cut at " << at;
        }
    }
}

// Random texts of the characters that matter to the format, judged by the list library.
TEST(ServerLineWatchTest, AgreesWithTheListLibraryOnGeneratedTexts) {
    test::TempDir dir;
    const std::string path = dir.File("Velidex.txt");
    CVelidex::SetMessagePresenter([](const std::string&) {});
    // Records of a few values each, between and within them the characters that matter.
    const char* const junk[] = {"", "x", "ad", "d(", "'", ")", "\r\n", "add(", "|"};
    const char* const starts[] = {"add('", "add('", "add(", "ADD('", ""};
    const char* const values[] = {"", "a", "b1", "a b", "|", "a|b", "''", "\r\n", ")", "add('"};
    const char* const commas[] = {"','", "','", ",", "', '"};
    const char* const ends[] = {"')", "')", ")", ""};
    std::size_t withServer = 0;
    constexpr int kTexts = 4000;
    for (int seed = 0; seed < kTexts; ++seed) {
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
        const auto pick = [&random](const auto& from) {
            return from[std::uniform_int_distribution<std::size_t>(0, std::size(from) - 1)(random)];
        };
        std::string text;
        const int records = std::uniform_int_distribution<int>(0, 3)(random);
        for (int r = 0; r < records; ++r) {
            text += std::string(pick(junk)) + pick(starts);
            const int count = std::uniform_int_distribution<int>(0, 6)(random);
            for (int v = 0; v < count; ++v) {
                text += std::string(v > 0 ? pick(commas) : "") + pick(values);
            }
            text += pick(ends);
        }
        test::WriteFile(path, text);
        CVelidex list;
        ASSERT_TRUE(list.OpenVelidexFile(path.c_str()));
        std::string a, b, c, d;
        const bool handsOut = list.GetNextEntry(a, b, c, d);
        withServer += handsOut ? 1 : 0;

        SCOPED_TRACE(text);
        ServerLineWatch watch;
        const std::size_t cut = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
        watch.Feed(std::string_view(text).substr(0, cut));
        watch.Feed(std::string_view(text).substr(cut));
        ASSERT_EQ(watch.Found(), handsOut);
    }
    CVelidex::SetMessagePresenter(nullptr);
    // Guards the generator: both answers must come up often.
    EXPECT_GT(withServer, static_cast<std::size_t>(kTexts / 20));
    EXPECT_LT(withServer, static_cast<std::size_t>(kTexts - kTexts / 20));
}

}  // namespace
}  // namespace tolvar
