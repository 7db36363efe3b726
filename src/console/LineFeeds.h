#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvar {

// Calls `each` with a pointer to every line feed in [begin, end), in order. Output of short
// lines has a line feed every few dozen bytes, where a memchr per line costs more in calls than
// in bytes looked at; a block of bytes at a time the cost follows the bytes.
template <typename Each>
void ForEachLineFeed(const char* begin, const char* end, Each&& each) {
    const char* at = begin;
#if defined(__SSE2__)
    // Sixty-four bytes make one mask with a bit per byte, so a block without a line feed costs
    // one test and a block with some a step per line feed.
    const __m128i feed = _mm_set1_epi8('\n');
    const auto maskOf = [&](const char* from) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        return static_cast<unsigned long long>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed))));
    };
    for (; end - at >= 64; at += 64) {
        for (unsigned long long found =
                 maskOf(at) | maskOf(at + 16) << 16 | maskOf(at + 32) << 32 | maskOf(at + 48) << 48;
             found != 0; found &= found - 1) {
            each(at + __builtin_ctzll(found));
        }
    }
#endif
    while ((at = static_cast<const char*>(
                std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr) {
        each(at);
        ++at;
    }
}

}  // namespace tolvar
