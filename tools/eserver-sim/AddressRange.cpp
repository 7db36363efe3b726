#include "AddressRange.h"

#include "TextValues.h"

namespace esim {

std::optional<std::uint32_t> ParseAddress(std::string_view text) {
    std::uint32_t address = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = text.find('.');
        const bool last = part == 3;
        if (last != (dot == std::string_view::npos)) {
            return std::nullopt;
        }
        const std::string_view digits = last ? text : text.substr(0, dot);
        std::optional<std::int64_t> octet = ParseUnsigned(digits);
        if (!octet || *octet > 255 || digits.size() > 3) {
            return std::nullopt;
        }
        address = (address << 8) | static_cast<std::uint32_t>(*octet);
        if (!last) {
            text.remove_prefix(dot + 1);
        }
    }
    return address;
}

std::string FormatAddress(std::uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::optional<AddressRange> AddressRange::Parse(std::string_view text) {
    const std::size_t slash = text.find('/');
    int bits = 32;
    if (slash != std::string_view::npos) {
        std::optional<std::int64_t> parsed = ParseUnsigned(text.substr(slash + 1));
        if (!parsed || *parsed > 32) {
            return std::nullopt;
        }
        bits = static_cast<int>(*parsed);
        text = text.substr(0, slash);
    }
    std::optional<std::uint32_t> address = ParseAddress(text);
    if (!address) {
        return std::nullopt;
    }
    const std::uint32_t mask = bits == 0 ? 0u : ~std::uint32_t{0} << (32 - bits);
    return AddressRange(*address & mask, mask);
}

}  // namespace esim
