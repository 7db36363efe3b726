// The flat hover button: a frame at rest so it reads as a button, lit under the pointer.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/HoverButton.h"

namespace tolvar {
namespace {

QImage Rendered(HoverButton& button) {
    QImage image(button.size(), QImage::Format_RGB32);
    image.fill(button.palette().color(QPalette::Window));
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(HoverButton, AtRestItHasAFrameAndUnderThePointerItLightsUp) {
    HoverButton button;
    button.setText(QStringLiteral("Detect"));
    button.resize(90, 24);
    ASSERT_TRUE(button.autoRaise());
    const QRgb window = button.palette().color(QPalette::Window).rgb();

    const QImage rest = Rendered(button);
    // The frame runs along every edge, away from the text.
    EXPECT_NE(rest.pixel(button.width() / 2, 0), window);
    EXPECT_NE(rest.pixel(button.width() / 2, button.height() - 1), window);
    EXPECT_NE(rest.pixel(0, button.height() / 2), window);

    button.setAttribute(Qt::WA_UnderMouse, true);
    const QImage lit = Rendered(button);
    EXPECT_NE(lit, rest);
    // Lit inside, not only along the frame.
    EXPECT_NE(lit.pixel(4, button.height() / 2), rest.pixel(4, button.height() / 2));
}

}  // namespace
}  // namespace tolvar
