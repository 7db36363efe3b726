#include "platform/TitleColours.h"

#include <algorithm>
#include <cmath>

namespace tolvar {
namespace {

constexpr Rgb kTemplateText{0, 102, 102};
constexpr Rgb kTemplateEdge{0, 255, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
// Steps of the move toward white or black: fine enough that the result stays close to the
// template hue.
constexpr int kMixSteps = 64;

double Linear(int channel) {
    const double value = std::clamp(channel, 0, 255) / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

Rgb Mix(const Rgb& from, const Rgb& to, double share) {
    const auto channel = [share](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * share));
    };
    return Rgb{channel(from.red, to.red), channel(from.green, to.green),
               channel(from.blue, to.blue)};
}

// The least move of `colour` toward `target` that reaches the minimum contrast with `window`.
Rgb Readable(const Rgb& colour, const Rgb& window, const Rgb& target) {
    for (int step = 0; step <= kMixSteps; ++step) {
        const Rgb mixed = Mix(colour, target, static_cast<double>(step) / kMixSteps);
        if (ContrastRatio(mixed, window) >= kTitleMinimumContrast) {
            return mixed;
        }
    }
    return target;
}

}  // namespace

double RelativeLuminance(const Rgb& colour) {
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) +
           0.0722 * Linear(colour.blue);
}

double ContrastRatio(const Rgb& first, const Rgb& second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb ReadableOn(const Rgb& colour, const Rgb& window) {
    if (ContrastRatio(colour, window) >= kTitleMinimumContrast) {
        return colour;
    }
    const Rgb target =
        ContrastRatio(kWhite, window) >= ContrastRatio(kBlack, window) ? kWhite : kBlack;
    return Readable(colour, window, target);
}

TitleColours TitleColoursFor(const Rgb& window) {
    if (ContrastRatio(kTemplateText, window) >= kTitleMinimumContrast) {
        return TitleColours{kTemplateText, kTemplateEdge};
    }
    // Either white or black always reaches the minimum against any window.
    const Rgb target =
        ContrastRatio(kWhite, window) >= ContrastRatio(kBlack, window) ? kWhite : kBlack;
    return TitleColours{Readable(kTemplateText, window, target),
                        Readable(kTemplateEdge, window, target)};
}

}  // namespace tolvar
