// The program's icon and the seven navigation images, from the icon theme or drawn by us when the
// theme has none.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <utility>
#include <vector>

#include "fixtures/TempDir.h"
#include "platform/ProgramIcons.h"

namespace tolvar {
namespace {

QImage Picture(const QIcon& icon, int size = 32) {
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Pixels with some colour in them; a blank or fully transparent picture has none.
int PaintedPixels(const QImage& image) {
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return painted;
}

// Points the icon lookup at a directory of the test's own for its lifetime: empty, as on a
// desktop without any icon theme, or holding a theme the test writes.
class TestIconTheme {
  public:
    TestIconTheme()
        : name_(QIcon::themeName()),
          fallbackName_(QIcon::fallbackThemeName()),
          paths_(QIcon::themeSearchPaths()),
          fallbackPaths_(QIcon::fallbackSearchPaths()) {
        QIcon::setThemeSearchPaths({QString::fromStdString(root_.Path())});
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(QStringLiteral("tolvar-no-such-theme"));
        QIcon::setFallbackThemeName(QStringLiteral("tolvar-no-such-theme"));
    }
    ~TestIconTheme() {
        QIcon::setThemeSearchPaths(paths_);
        QIcon::setFallbackSearchPaths(fallbackPaths_);
        QIcon::setFallbackThemeName(fallbackName_);
        QIcon::setThemeName(name_);
    }

    // A theme "tolvar-test" with one picture of each given name and size.
    void Write(const std::vector<std::pair<QString, int>>& pictures) {
        const QString base = QString::fromStdString(root_.Path()) + QStringLiteral("/tolvar-test");
        QString directories;
        QString sections;
        for (const auto& [name, size] : pictures) {
            const QString folder = QStringLiteral("%1x%1/places").arg(size);
            QDir().mkpath(base + QLatin1Char('/') + folder);
            QImage picture(size, size, QImage::Format_ARGB32);
            picture.fill(QColor(200, 30, 200));
            picture.save(base + QLatin1Char('/') + folder + QLatin1Char('/') + name +
                         QStringLiteral(".png"));
            directories += folder + QLatin1Char(',');
            sections += QStringLiteral("[%1]\nSize=%2\nType=Fixed\n").arg(folder).arg(size);
        }
        QFile index(base + QStringLiteral("/index.theme"));
        index.open(QIODevice::WriteOnly);
        index.write((QStringLiteral("[Icon Theme]\nName=tolvar-test\nDirectories=") + directories +
                     QStringLiteral("\n") + sections)
                        .toUtf8());
        index.close();
        QIcon::setThemeName(QStringLiteral("tolvar-test"));
    }

  private:
    test::TempDir root_;
    QString name_;
    QString fallbackName_;
    QStringList paths_;
    QStringList fallbackPaths_;
};

TEST(ProgramIcons, ProgramIconIsDrawnInSeveralSizes) {
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage picture = Picture(icon, size);
        EXPECT_EQ(picture.size(), QSize(size, size));
        EXPECT_GT(PaintedPixels(picture), size * size / 2);
    }
}

TEST(ProgramIcons, EveryNavigationImageExistsWithTheDesktopTheme) {
    for (int image = 0; image < kNavigationImageCount; ++image) {
        SCOPED_TRACE(image);
        const QIcon icon = NavigationIcon(image);
        ASSERT_FALSE(icon.isNull());
        EXPECT_GT(PaintedPixels(Picture(icon)), 0);
    }
}

TEST(ProgramIcons, WithoutAThemeTheDrawnFallbacksAreUsedAndDiffer) {
    TestIconTheme noTheme;
    std::vector<QImage> pictures;
    for (int image = 0; image < kNavigationImageCount; ++image) {
        SCOPED_TRACE(image);
        const QIcon icon = NavigationIcon(image);
        ASSERT_FALSE(icon.isNull());
        const QImage picture = Picture(icon);
        EXPECT_EQ(picture.size(), QSize(32, 32));
        EXPECT_GT(PaintedPixels(picture), 60);
        EXPECT_EQ(picture, Picture(FallbackNavigationIcon(image)));
        for (std::size_t other = 0; other < pictures.size(); ++other) {
            EXPECT_NE(picture, pictures[other]) << "same picture as image " << other;
        }
        pictures.push_back(picture);
    }
    EXPECT_FALSE(NavigationIcon(kNavigationImageCount).isNull());
    EXPECT_FALSE(NavigationIcon(-1).isNull());
}

TEST(ProgramIcons, ThemeIconsAreUsedWhenTheyFillTheSlot) {
    TestIconTheme theme;
    theme.Write({{QStringLiteral("network-server"), 32},
                 {QStringLiteral("preferences-system"), 24},
                 {QStringLiteral("preferences-system"), 48},
                 {QStringLiteral("help-about"), 16}});
    const QColor themeColour(200, 30, 200);
    struct Case {
        int image;
        bool themed;
    };
    // With 24 and 48 pixels the 48 are scaled down to fill the slot; 16 pixels alone would
    // leave it mostly empty.
    for (const Case& c : {Case{kImageServer, true}, Case{kImageAdvanced, true},
                          Case{kImageAbout, false}, Case{kImageClients, false}}) {
        SCOPED_TRACE(c.image);
        const QImage picture = Picture(NavigationIcon(c.image));
        EXPECT_EQ(picture.size(), QSize(32, 32));
        EXPECT_EQ(picture.pixelColor(16, 16) == themeColour, c.themed);
        EXPECT_EQ(picture == Picture(FallbackNavigationIcon(c.image)), !c.themed);
    }
}

}  // namespace
}  // namespace tolvar
