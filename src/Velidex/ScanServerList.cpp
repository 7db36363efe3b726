#include "Velidex/ScanServerList.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace velidex {

namespace {

constexpr char kFirstRecordStart[] = "add(";
// Only the first record may do without the apostrophe; later ones are found by this.
constexpr char kRecordStart[] = "add('";
constexpr std::size_t kFields = 4;

constexpr std::size_t kWidth = 16;

// One bit for each of the 16 bytes at `at` that is `a` or `b`: three instructions with SSE2,
// which every x86-64 processor has.
std::uint32_t Mask(const char* at, char a, char b) {
#ifdef __SSE2__
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(a)),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b)));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
#else
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < kWidth; ++i) {
        mask |= at[i] == a || at[i] == b ? 1U << i : 0U;
    }
    return mask;
#endif
}

// The first `what` (a literal) in `text` at or after `from`. A list has a record start a few
// bytes after each record's end, so the first letter is looked for 16 bytes a step from there,
// and each one found is compared in place, with no call.
template <std::size_t N>
std::size_t Find(std::string_view text, const char (&what)[N], std::size_t from) {
    constexpr std::size_t kLength = N - 1;
    const char* const data = text.data();
    const std::size_t size = text.size();
    for (std::size_t block = from; block + kLength <= size; block += kWidth) {
        std::uint32_t hits = 0;
        if (size - block >= kWidth) {
            hits = Mask(data + block, what[0], what[0]);
        } else {
            for (std::size_t i = 0; block + i < size; ++i) {
                hits |= data[block + i] == what[0] ? 1U << i : 0U;
            }
        }
        for (; hits != 0; hits &= hits - 1) {
            const std::size_t at = block + static_cast<std::size_t>(__builtin_ctz(hits));
            if (at + kLength <= size && std::memcmp(data + at, what, kLength) == 0) {
                return at;
            }
        }
    }
    return std::string_view::npos;
}

// No apostrophe and no CR between `begin` and `end`, 16 bytes a step while the text `limit`
// allows it: most values are plain and shorter than that, so this is one load and a compare.
bool IsPlain(const char* begin, const char* end, const char* limit) {
    while (end - begin > 0 && limit - begin >= static_cast<std::ptrdiff_t>(kWidth)) {
        const auto length = static_cast<std::size_t>(end - begin);
        const std::uint32_t hits = Mask(begin, '\'', '\r');
        if (length < kWidth) {
            return (hits & ((1U << length) - 1)) == 0;
        }
        if (hits != 0) {
            return false;
        }
        begin += kWidth;
    }
    for (; begin < end; ++begin) {
        if (*begin == '\'' || *begin == '\r') {
            return false;
        }
    }
    return true;
}

// Copies `length` bytes from `from` down to `to`, which lies before it or at it; the ranges may
// overlap, since the scan writes over the text it reads. Every byte is read before any is
// written, and a value of up to 16 bytes, as most are, takes two loads and two stores.
void CopyDown(const char* from, std::size_t length, char* to) {
    if (length >= 8 && length <= 16) {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + length - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + length - sizeof tail, &tail, sizeof tail);
    } else if (length >= 4 && length < 8) {
        std::uint32_t head = 0;
        std::uint32_t tail = 0;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + length - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + length - sizeof tail, &tail, sizeof tail);
    } else if (length < 4) {
        for (std::size_t i = 0; i < length; ++i) {
            to[i] = from[i];
        }
    } else {
        std::memmove(to, from, length);
    }
}

// Writes a value at `out` as the format reads it and returns its end: every apostrophe
// removed, a CR LF pair read as LF. `out` lies before `begin` or at it.
char* WriteValue(const char* begin, const char* end, const char* limit, char* out) {
    // The common case: a value in apostrophes with none inside and no line break.
    const char* first = begin;
    const char* last = end;
    if (first < last && *first == '\'') {
        ++first;
    }
    if (first < last && last[-1] == '\'') {
        --last;
    }
    if (IsPlain(first, last, limit)) {
        const auto length = static_cast<std::size_t>(last - first);
        CopyDown(first, length, out);
        return out + length;
    }
    // Byte by byte, forward: the write never overtakes the read.
    for (const char* read = begin; read < end; ++read) {
        const char c = *read;
        if (c == '\'' || (c == '\r' && read + 1 < end && read[1] == '\n')) {
            continue;
        }
        *out++ = c;
    }
    return out;
}

// The commas and closing parentheses of the text one after the other, found 16 bytes a step:
// the places where a record's values end.
class Delimiters {
  public:
    explicit Delimiters(std::string_view text) : text_(text) {}

    // The search goes on from `from`, at most the text's size.
    void Seek(std::size_t from) {
        block_ = from;
        mask_ = BlockMask(from);
    }

    // The next comma or parenthesis, or npos at the end of the text.
    std::size_t Next() {
        while (mask_ == 0) {
            block_ += kWidth;
            if (block_ >= text_.size()) {
                return std::string_view::npos;
            }
            mask_ = BlockMask(block_);
        }
        const std::size_t at = block_ + static_cast<std::size_t>(__builtin_ctz(mask_));
        mask_ &= mask_ - 1;
        return at;
    }

  private:
    std::uint32_t BlockMask(std::size_t at) const {
        if (text_.size() - at >= kWidth) {
            return Mask(text_.data() + at, ',', ')');
        }
        std::uint32_t mask = 0;
        for (std::size_t i = 0; at + i < text_.size(); ++i) {
            const char c = text_[at + i];
            mask |= c == ',' || c == ')' ? 1U << i : 0U;
        }
        return mask;
    }

    std::string_view text_;
    std::size_t block_ = 0;
    std::uint32_t mask_ = 0;
};

}  // namespace

std::size_t ScanServerList(std::string_view text, char* lines, std::vector<std::size_t>& ends) {
    // Positions move forward through the one text, so a list of many megabytes is scanned in
    // linear time; every record is looked at once, between its "add(" and its ")". Its values
    // are the pieces between the commas as WriteValue reads them, joined by bars; a piece that
    // is then empty is left out, the pieces from the fifth on are not needed, and a record of
    // fewer than four values leaves no line. A line is never longer than its record, and
    // records do not overlap, so the lines fit in the room; and each line ends at least four bytes
    // ("add(") before the value it is written from, so the room may be the text itself.
    const char* const limit = text.data() + text.size();
    Delimiters delimiters(text);
    char* out = lines;
    for (auto start = Find(text, kFirstRecordStart, 0); start != std::string_view::npos;) {
        const auto open = start + sizeof kFirstRecordStart - 1;
        char* const lineStart = out;
        std::size_t fields = 0;
        std::size_t piece = open;
        std::size_t close = std::string_view::npos;
        delimiters.Seek(open);
        for (auto at = delimiters.Next(); at != std::string_view::npos; at = delimiters.Next()) {
            if (fields < kFields) {
                // Room for the bar before the value; it is written only when a value follows.
                char* const valueStart = out + (fields > 0 ? 1 : 0);
                char* const write =
                    WriteValue(text.data() + piece, text.data() + at, limit, valueStart);
                if (write != valueStart) {
                    if (fields > 0) {
                        *out = '|';
                    }
                    out = write;
                    ++fields;
                }
            }
            if (text[at] == ')') {
                close = at;
                break;
            }
            piece = at + 1;
        }
        if (close == std::string_view::npos) {
            // No record can end any more, so nothing after this point can be stored.
            out = lineStart;
            break;
        }
        if (fields == kFields) {
            ends.push_back(static_cast<std::size_t>(out - lines));
        } else {
            out = lineStart;
        }
        start = Find(text, kRecordStart, close);
    }
    return static_cast<std::size_t>(out - lines);
}

std::size_t SplitEntryLine(std::string_view line, std::string_view (&pieces)[4]) {
    // The bars 16 bytes a step: a line is a few dozen bytes with three bars, so this is a few
    // loads where a search per bar would be a call each.
    const char* const data = line.data();
    const std::size_t size = line.size();
    std::size_t found = 0;
    std::size_t start = 0;
    const auto take = [&](std::size_t end) {
        if (end > start) {
            pieces[found++] = std::string_view(data + start, end - start);
        }
        start = end + 1;
    };
    for (std::size_t block = 0; block < size && found < kFields; block += kWidth) {
        std::uint32_t hits = 0;
        if (size - block >= kWidth) {
            hits = Mask(data + block, '|', '|');
        } else {
            for (std::size_t i = 0; block + i < size; ++i) {
                hits |= data[block + i] == '|' ? 1U << i : 0U;
            }
        }
        for (; hits != 0 && found < kFields; hits &= hits - 1) {
            take(block + static_cast<std::size_t>(__builtin_ctz(hits)));
        }
    }
    if (found < kFields) {
        take(size);
    }
    return found;
}

}  // namespace velidex
