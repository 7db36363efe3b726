// The library against a plain, step-by-step reading of the list-file rules (copying the rest of
// the text at every step, the slow way), over many generated files mixing every character that
// matters to the format.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "Velidex/Velidex.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace {

using Entry = std::array<std::string, 4>;

struct Reading {
    std::string shown;
    std::vector<Entry> handedOut;
};

void StepwiseSplit(const std::string& text, const std::string& separator,
                   std::vector<std::string>& list) {
    std::string work = text;
    for (auto at = work.find(separator); at != std::string::npos; at = work.find(separator)) {
        const std::string piece = work.substr(0, at);
        if (!piece.empty()) {
            list.push_back(piece);
        }
        work = work.substr(at + separator.size());
    }
    if (!work.empty()) {
        list.push_back(work);
    }
}

Reading StepwiseRead(const std::string& fileBytes) {
    Reading reading;
    std::string work = fileBytes;
    for (auto at = work.find("\r\n"); at != std::string::npos; at = work.find("\r\n", at + 1)) {
        work.erase(at, 1);
    }
    reading.shown = work;

    std::vector<std::string> entries;
    for (auto at = work.find("add("); at != std::string::npos;) {
        work = work.substr(at);
        const auto close = work.find(")");
        if (close == std::string::npos) {
            break;
        }
        std::string record = work.substr(0, close).substr(4);
        for (auto quote = record.find('\''); quote != std::string::npos;
             quote = record.find('\'')) {
            record.erase(quote, 1);
        }
        std::vector<std::string> pieces;
        StepwiseSplit(record, ",", pieces);
        if (pieces.size() >= 4) {
            entries.push_back(pieces[0] + "|" + pieces[1] + "|" + pieces[2] + "|" + pieces[3]);
        }
        at = work.find("add('", close);
    }

    int readPosition = 0;
    for (;;) {
        if (readPosition > static_cast<int>(entries.size()) - 1) {
            break;
        }
        std::vector<std::string> fields;
        StepwiseSplit(entries[static_cast<std::size_t>(readPosition)], "|", fields);
        ++readPosition;
        if (fields.size() >= 4) {
            reading.handedOut.push_back({fields[0], fields[1], fields[2], fields[3]});
        }
    }
    return reading;
}

// Fragments weighted towards records, so that most files hold some entries and many hold the
// awkward ones: empty values, stray quotes and parentheses, bars, broken line ends.
std::string GenerateList(std::mt19937& random, int fragments) {
    static const std::vector<std::string> kPieces = {
        "add(", "add('", "add('", "'",   ",",  "','", ")",    "')",   "|",     "||",
        "\r\n", "\r",    "\n",    " ",   "",   "x",   "4661", "name", "ad",    "d(",
        "(",    "ADD('", "add",   "'',", "',", "\r'", "''",   "\n)",  "\r\r\n"};
    std::string text;
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> fieldCount(0, 6);
    std::uniform_int_distribution<int> fieldKind(0, 5);
    for (int i = 0; i < fragments; ++i) {
        const int k = kind(random);
        if (k < 3) {
            // A record as a server would write it, with some values spoiled.
            text += "add(";
            const int fields = fieldCount(random);
            for (int f = 0; f < fields; ++f) {
                if (f > 0) {
                    text += ",";
                }
                switch (fieldKind(random)) {
                    case 0:
                        text += "''";
                        break;
                    case 1:
                        text += "'|'";
                        break;
                    case 2:
                        text += "' v'";
                        break;
                    case 3:
                        text += "'a|b'";
                        break;
                    default:
                        text += "'v" + std::to_string(f) + "'";
                        break;
                }
            }
            text += ")";
        } else if (k < 9) {
            text += kPieces[piece(random)];
        } else {
            text += static_cast<char>(byte(random));
        }
    }
    return text;
}

TEST(VelidexDifferential, MatchesTheStepwiseReadingOnGeneratedLists) {
    tolvar::test::TempDir dir;
    const std::string path = dir.File("Velidex.txt");
    std::string shown;
    CVelidex::SetMessagePresenter([&shown](const std::string& text) { shown = text; });

    std::size_t totalEntries = 0;
    std::size_t listsWithEntries = 0;
    constexpr int kLists = 3000;
    for (int seed = 0; seed < kLists; ++seed) {
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
        // Mostly small files, every fiftieth a long one that spans many records.
        const int fragments =
            seed % 50 == 0 ? 3000 : std::uniform_int_distribution<int>(0, 60)(random);
        const std::string bytes = GenerateList(random, fragments);
        tolvar::test::WriteFile(path, bytes);
        const Reading expected = StepwiseRead(bytes);

        SCOPED_TRACE("seed " + std::to_string(seed));
        CVelidex list;
        ASSERT_TRUE(list.OpenVelidexFile(path.c_str()));
        ASSERT_EQ(shown, expected.shown);
        std::vector<Entry> handedOut;
        Entry entry;
        while (list.GetNextEntry(entry[0], entry[1], entry[2], entry[3])) {
            handedOut.push_back(entry);
        }
        ASSERT_EQ(handedOut, expected.handedOut);
        totalEntries += handedOut.size();
        listsWithEntries += handedOut.empty() ? 0 : 1;
    }
    CVelidex::SetMessagePresenter(nullptr);

    // Guards the generator: the comparison means little if it hardly ever forms an entry.
    EXPECT_GT(listsWithEntries, static_cast<std::size_t>(kLists / 3));
    EXPECT_GT(totalEntries, static_cast<std::size_t>(kLists));
}

}  // namespace
