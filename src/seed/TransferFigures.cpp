#include "seed/TransferFigures.h"

#include <cstdio>

#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {
namespace {

constexpr double kKilobyte = 1024.0;
constexpr double kMegabyte = 1024.0 * 1024.0;

std::string OneDecimal(double value, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %s", value, unit);
    return text;
}

std::string Duration(std::int64_t seconds) {
    if (seconds < 60) {
        return std::to_string(seconds) + " s";
    }
    const std::int64_t minutes = seconds / 60;
    if (minutes < 60) {
        return std::to_string(minutes) + " min " + std::to_string(seconds % 60) + " s";
    }
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

}  // namespace

std::string ByteAmount(std::int64_t bytes) {
    if (bytes < 1024) {
        return bytes == 1 ? LanguageText(language_text::kByte, "%1 byte", "1")
                          : LanguageText(language_text::kBytes, "%1 bytes", std::to_string(bytes));
    }
    const auto value = static_cast<double>(bytes);
    return value < kMegabyte ? OneDecimal(value / kKilobyte, "KB")
                             : OneDecimal(value / kMegabyte, "MB");
}

TransferFigures DescribeTransfer(std::int64_t received, std::int64_t total,
                                 std::int64_t elapsedMs) {
    TransferFigures figures;
    figures.amount = ByteAmount(received) + " " + LanguageText(language_text::kOf, "of") + " " +
                     (total >= 0 ? ByteAmount(total)
                                 : LanguageText(language_text::kUnknownTotal, "an unknown total"));
    figures.timeLeft = LanguageText(language_text::kTimeLeftUnknown, "time left unknown");
    if (elapsedMs <= 0) {
        return figures;
    }
    const double perSecond =
        static_cast<double>(received) * 1000.0 / static_cast<double>(elapsedMs);
    figures.rate = ByteAmount(static_cast<std::int64_t>(perSecond)) + "/s";
    if (total >= 0 && received >= total) {
        figures.timeLeft = LanguageText(language_text::kTimeLeftAmount, "%1 left", "0 s");
    } else if (total >= 0 && perSecond > 0) {
        // Rounded up, so the last second still shows as one.
        const double left = static_cast<double>(total - received) / perSecond;
        figures.timeLeft = LanguageText(language_text::kTimeLeftAmount, "%1 left",
                                        Duration(static_cast<std::int64_t>(left + 0.999)));
    }
    return figures;
}

}  // namespace tolvar
