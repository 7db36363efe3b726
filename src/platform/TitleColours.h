#pragma once

namespace tolvar {

// A colour as red, green and blue from 0 to 255.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The text and edge colours of a page title.
struct TitleColours {
    Rgb text;
    Rgb edge;
    bool operator==(const TitleColours&) const = default;
};

// The least contrast a title keeps with the window behind it: what reading guidelines ask of
// ordinary text.
inline constexpr double kTitleMinimumContrast = 4.5;

// The relative luminance of a colour (0 black to 1 white) and the contrast of two colours
// (1:1 the same up to 21:1 black on white), as accessibility checkers measure them.
double RelativeLuminance(const Rgb& colour);
double ContrastRatio(const Rgb& first, const Rgb& second);

// The title's dark teal over its cyan edge, kept as they are where the teal reads well on the
// window (a light palette); on any other window both are moved toward white or black, whichever
// the window contrasts more with, just far enough to reach the minimum contrast.
TitleColours TitleColoursFor(const Rgb& window);

// `colour` where it reaches the minimum contrast with `window`, else moved toward white or
// black, whichever the window contrasts more with, just far enough: for link texts.
Rgb ReadableOn(const Rgb& colour, const Rgb& window);

}  // namespace tolvar
