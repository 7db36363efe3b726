#include "ListGenerator.h"

namespace httpsim {
namespace {

constexpr const char* kHead = "<html><body><script>\r\n";
constexpr const char* kTail = "</script></body></html>\r\n";
constexpr const char* kNetworks[] = {"192.0.2.", "198.51.100.", "203.0.113."};
constexpr const char* kPorts[] = {"4661", "10000", "4242", "80", "4665", "9000"};
constexpr const char* kNames[] = {"Eastern Meadow", "big river", "Quiet Harbour", "alpine Hub",
                                  "Northern Light"};
constexpr const char* kLines[] = {"Fast line", "fibre, 1 Gbit", "Test node", "shared DSL",
                                  "University"};

template <class T, std::size_t N>
const T& Pick(const T (&items)[N], int index) {
    return items[static_cast<std::size_t>(index) % N];
}

}  // namespace

std::string ListGenerator::Record(int index) {
    // The commas of the descriptions would split a value, so they are left out of the record.
    std::string line = Pick(kLines, index / 3);
    for (char& c : line) {
        if (c == ',') {
            c = ';';
        }
    }
    return "add('" + std::string(Pick(kNetworks, index)) + std::to_string((index * 37) % 254 + 1) +
           "','" + Pick(kPorts, index) + "','" + Pick(kNames, index / 2) + " " +
           std::to_string(index + 1) + "','" + line + "','" + std::to_string(index * 7 % 5000) +
           "')\r\n";
}

std::string ListGenerator::Entries(int servers) {
    std::string text = kHead;
    for (int i = 0; i < servers; ++i) {
        text += Record(i);
    }
    return text + kTail;
}

std::string ListGenerator::Bytes(std::size_t bytes) {
    std::string text = kHead;
    text.reserve(bytes + 128);
    for (int i = 0; text.size() < bytes; ++i) {
        text += Record(i);
    }
    return text + kTail;
}

}  // namespace httpsim
