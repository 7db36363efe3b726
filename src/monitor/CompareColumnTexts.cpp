#include "monitor/CompareColumnTexts.h"

#include "monitor/ParseInetAddress.h"
#include "text/ReadNumber.h"

namespace tolvar {

namespace {

unsigned char LowerAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

template <typename T>
int Sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int CompareTextsNoCase(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char ca = LowerAscii(a[i]);
        const unsigned char cb = LowerAscii(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return Sign(a.size(), b.size());
}

std::int64_t NumberSortKey(ColumnOrder order, std::string_view text) {
    if (order == ColumnOrder::TrimmedNumber) {
        // The first and the last character go whatever they are: "[12]" reads as 12, and a
        // text of one or two characters becomes empty and counts as 0.
        text = text.size() > 2 ? text.substr(1, text.size() - 2) : std::string_view();
    }
    return ReadNumber(text);
}

std::uint32_t AddressSortKey(std::string_view text) {
    return ParseInetAddress(text).value_or(0xffffffffu);
}

int CompareColumnTexts(ColumnOrder order, std::string_view a, std::string_view b) {
    switch (order) {
        case ColumnOrder::Number:
        case ColumnOrder::TrimmedNumber:
            return Sign(NumberSortKey(order, a), NumberSortKey(order, b));
        case ColumnOrder::Address:
            return Sign(AddressSortKey(a), AddressSortKey(b));
        case ColumnOrder::Text:
            break;
    }
    return CompareTextsNoCase(a, b);
}

}  // namespace tolvar
