#pragma once

namespace tolvar {

// A rectangle in pixels, in the coordinates of the dialog's client area.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

// Converts dialog units to pixels with the base units of the dialog font: a horizontal unit is a
// quarter of the average character width, a vertical unit an eighth of the line height.
class DialogUnits {
  public:
    DialogUnits(int averageCharWidth, int lineHeight);

    int averageCharWidth() const { return averageCharWidth_; }
    int lineHeight() const { return lineHeight_; }

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    // Maps both corners, so that controls that touch in dialog units touch in pixels too and
    // rounding never opens a gap or an overlap between neighbours.
    PixelRect ToPixels(int x, int y, int width, int height) const;

  private:
    int averageCharWidth_;
    int lineHeight_;
};

}  // namespace tolvar
