// The page title's colours chosen against the window colour of the palette in use.
#include <gtest/gtest.h>

#include "platform/TitleColours.h"

namespace tolvar {
namespace {

TEST(TitleColours, ContrastMatchesTheKnownRatios) {
    EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({119, 119, 119}, {255, 255, 255}), 4.48, 0.01);
    EXPECT_NEAR(ContrastRatio({10, 20, 30}, {10, 20, 30}), 1.0, 1e-9);
}

TEST(TitleColours, TemplateColoursStayOnALightWindowAndBothReadOnADarkOne) {
    const TitleColours kTemplate{{0, 102, 102}, {0, 255, 255}};
    struct Case {
        const char* palette;
        Rgb window;
        bool keepsTemplate;
    };
    const Case cases[] = {
        {"white", {255, 255, 255}, true},     {"Fusion light", {239, 239, 239}, true},
        {"Breeze dark", {49, 54, 59}, false}, {"Adwaita dark", {53, 53, 53}, false},
        {"black", {0, 0, 0}, false},          {"mid grey", {128, 128, 128}, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.palette);
        const TitleColours colours = TitleColoursFor(entry.window);
        if (entry.keepsTemplate) {
            EXPECT_EQ(colours, kTemplate);
            continue;
        }
        EXPECT_NE(colours.text, kTemplate.text);
        // The teal measures 1.8:1 on a dark window; the chosen colours read.
        EXPECT_GE(ContrastRatio(colours.text, entry.window), kTitleMinimumContrast);
        EXPECT_GE(ContrastRatio(colours.edge, entry.window), kTitleMinimumContrast);
        // Text and edge stay apart, so the edge still shows below the text.
        EXPECT_NE(colours.text, colours.edge);
    }
}

}  // namespace
}  // namespace tolvar
