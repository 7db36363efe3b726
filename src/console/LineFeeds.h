#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace tolvar {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TOLVAR_LINE_FEEDS_AVX2 1
// The count below, 32 bytes at once, for processors that have the wider compares: every byte
// of the output is counted once, so this halves the reader's work on it.
__attribute__((target("avx2"))) inline std::size_t CountLineFeedsWide(const char* begin,
                                                                      const char* end,
                                                                      const char*& stop) {
    std::size_t count = 0;
    const char* at = begin;
    const __m256i feed = _mm256_set1_epi8('\n');
    const auto* const blocks = reinterpret_cast<const __m256i*>(begin);
    while (end - at >= 128) {
        // As below: 63 rounds of at most 4 a lane stay below the lane's limit.
        const std::size_t rounds =
            std::min<std::size_t>(static_cast<std::size_t>(end - at) / 128, 63);
        __m256i lanes = _mm256_setzero_si256();
        for (std::size_t round = 0; round < rounds; ++round, at += 128) {
            const __m256i* const block = blocks + (at - begin) / 32;
            lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(_mm256_loadu_si256(block), feed));
            lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(_mm256_loadu_si256(block + 1), feed));
            lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(_mm256_loadu_si256(block + 2), feed));
            lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(_mm256_loadu_si256(block + 3), feed));
        }
        const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
        count += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) +
                 static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
                 static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) +
                 static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
    }
    stop = at;
    return count;
}
#endif

// How many line feeds [begin, end) holds. Output of short lines has a line feed every few dozen
// bytes, so the count goes by blocks of bytes, not by lines: 16 bytes are compared at once and
// the matches summed in byte lanes, which costs the same however many lines there are.
inline std::size_t CountLineFeeds(const char* begin, const char* end) {
    std::size_t count = 0;
    const char* at = begin;
#if defined(TOLVAR_LINE_FEEDS_AVX2)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && end - at >= 128) {
        count = CountLineFeedsWide(begin, end, at);
    }
#endif
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    const auto load = [](const char* from) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    };
    while (end - at >= 64) {
        // A lane gains at most 4 a round, so 63 rounds stay below its limit of 255.
        const std::size_t rounds =
            std::min<std::size_t>(static_cast<std::size_t>(end - at) / 64, 63);
        __m128i lanes = _mm_setzero_si128();
        for (std::size_t round = 0; round < rounds; ++round, at += 64) {
            // A match compares as -1, so subtracting it counts it.
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(load(at), feed));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(load(at + 16), feed));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(load(at + 32), feed));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(load(at + 48), feed));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; at < end; ++at) {
        count += *at == '\n' ? 1 : 0;
    }
    return count;
}

// Just past the `count`-th line feed of [begin, end), with `count` then 0; or `end`, with
// `count` less by the line feeds there were. Whole blocks of bytes are counted and passed over;
// only the block that holds the line feed wanted is looked through one line at a time.
inline const char* SkipLineFeeds(const char* begin, const char* end, std::uint64_t& count) {
    constexpr std::size_t kBlock = 1024;
    const char* at = begin;
    while (count > 0 && at < end) {
        const char* const blockEnd = at + std::min<std::size_t>(kBlock, end - at);
        const std::size_t inBlock = CountLineFeeds(at, blockEnd);
        if (inBlock < count) {
            count -= inBlock;
            at = blockEnd;
            continue;
        }
        for (;; --count) {
            at = static_cast<const char*>(std::memchr(at, '\n', blockEnd - at)) + 1;
            if (count == 1) {
                count = 0;
                return at;
            }
        }
    }
    return at;
}

}  // namespace tolvar
