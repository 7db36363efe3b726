// Reads arbitrary bytes as the detection page's body: an accepted body must name an address in
// the one form that reads back as itself and that the C library reads as the same address.
#include <arpa/inet.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "netenv/AddressText.h"
#include "netenv/DetectionBody.h"
#include "netenv/ParseAddressText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> address = tolvar::AddressFromPageBody(body);
    const std::string described = tolvar::DescribePageBody(body);
    if (described.empty()) {
        std::abort();
    }
    if (!address) {
        return 0;
    }
    const auto bytes = tolvar::ParseAddressText(*address);
    in_addr system{};
    if (!bytes || tolvar::AddressText(*bytes) != *address ||
        ::inet_pton(AF_INET, address->c_str(), &system) != 1 ||
        std::memcmp(&system, bytes->data(), 4) != 0) {
        std::abort();
    }
    return 0;
}
