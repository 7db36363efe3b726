#pragma once

#include <cstdint>
#include <string>

namespace tolvar {

// The texts a download shows about its progress.
struct TransferFigures {
    std::string amount;    // "12.5 KB of 100 KB", or "... of an unknown total"
    std::string rate;      // "25.0 KB/s"; empty before any time has passed
    std::string timeLeft;  // "4 s left", or "time left unknown"
};

// `total` is -1 when the answer named no length; `elapsedMs` is the time since the request.
TransferFigures DescribeTransfer(std::int64_t received, std::int64_t total, std::int64_t elapsedMs);

// "512 bytes", "12.5 KB", "3.2 MB".
std::string ByteAmount(std::int64_t bytes);

}  // namespace tolvar
