#include "console/LineFeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace tolvar {
namespace {

TEST(LineFeedsTest, CountAndSkipAgreeWithAPlainCountAtEveryBlockEdge) {
    // Lengths around the 16-, 64- and 128-byte blocks and past the 63 rounds after which the
    // byte lanes are summed; texts of nothing but line feeds fill the lanes to their limit.
    std::mt19937 random(21);
    for (const std::size_t size :
         {0, 1, 15, 16, 63, 64, 65, 127, 128, 129, 200, 4095, 8064, 8065, 16128, 16129, 40000}) {
        for (const int feedEvery : {1, 2, 7, 64, 100000}) {
            std::string text(size, 'x');
            for (char& byte : text) {
                if (random() % static_cast<unsigned>(feedEvery) == 0) {
                    byte = '\n';
                }
            }
            // Start off the alignment of the buffer, as the ring's runs do.
            text.insert(0, 1, '\n');
            const char* const begin = text.data() + 1;
            const char* const end = text.data() + text.size();
            const auto expected = static_cast<std::size_t>(std::count(begin, end, '\n'));
            ASSERT_EQ(CountLineFeeds(begin, end), expected) << size << " / " << feedEvery;
            std::uint64_t wanted = expected / 2 + 1;
            const char* const past = SkipLineFeeds(begin, end, wanted);
            if (expected == 0) {
                EXPECT_EQ(past, end);
            } else {
                EXPECT_EQ(wanted, 0u);
                EXPECT_EQ(past[-1], '\n');
                EXPECT_EQ(static_cast<std::size_t>(std::count(begin, past, '\n')), expected / 2 + 1)
                    << size << " / " << feedEvery;
            }
        }
    }
}

}  // namespace
}  // namespace tolvar
