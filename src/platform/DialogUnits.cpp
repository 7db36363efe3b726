#include "platform/DialogUnits.h"

#include <cstdint>

namespace tolvar {
namespace {

// value * numerator / denominator rounded to the nearest integer, halves away from zero.
int ScaleRounded(int value, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t rounded =
        product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return static_cast<int>(rounded);
}

}  // namespace

DialogUnits::DialogUnits(int averageCharWidth, int lineHeight)
    : averageCharWidth_(averageCharWidth > 0 ? averageCharWidth : 1),
      lineHeight_(lineHeight > 0 ? lineHeight : 1) {}

int DialogUnits::ToPixelsX(int units) const {
    return ScaleRounded(units, averageCharWidth_, 4);
}

int DialogUnits::ToPixelsY(int units) const {
    return ScaleRounded(units, lineHeight_, 8);
}

PixelRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
    const int left = ToPixelsX(x);
    const int top = ToPixelsY(y);
    return PixelRect{left, top, ToPixelsX(x + width) - left, ToPixelsY(y + height) - top};
}

}  // namespace tolvar
