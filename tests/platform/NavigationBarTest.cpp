// The navigation bar with real mouse and key events through its window: clicks, a press that
// ends elsewhere, drags, the keyboard, what assistive technology sees, and the folders.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QSignalSpy>
#include <QStringList>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/WidgetTestSupport.h"
#include "platform/NavigationBar.h"
#include "platform/ProgramIcons.h"
#include "platform/TitleColours.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

const std::vector<std::string> kTexts = {"Server",        "Advanced Server", "Clients",
                                         "Known servers", "Server stats",    "About"};

class NavigationBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bar_.resize(120, 600);
        folder_ = bar_.AddFolder("Einstellungen");
        for (int i = 0; i < static_cast<int>(kTexts.size()); ++i) {
            bar_.InsertItem(folder_, i, kTexts[static_cast<std::size_t>(i)], NavigationIcon(i));
        }
        bar_.SelectFolder(folder_);
        ASSERT_TRUE(test::ShowActive(bar_));
    }

    QToolButton* Item(int position) { return bar_.ItemButton(folder_, position); }

    // The centre of an item (or a point offset from it) in the window's coordinates; the mouse
    // goes through the window, so the release reaches whichever button took the press.
    QPoint At(int position, QPoint offset = {}) {
        return Item(position)->mapTo(&bar_, Item(position)->rect().center() + offset);
    }

    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (int i = 0; i < bar_.ItemCount(folder_); ++i) {
            texts.push_back(bar_.ItemText(folder_, i));
        }
        return texts;
    }

    std::vector<int> Checked() {
        std::vector<int> checked;
        for (int i = 0; i < bar_.ItemCount(folder_); ++i) {
            if (Item(i)->isChecked()) {
                checked.push_back(i);
            }
        }
        return checked;
    }

    QWindow* Window() { return bar_.windowHandle(); }

    NavigationBar bar_;
    int folder_ = -1;
};

TEST_F(NavigationBarTest, ItemsStandInOrderWithTheirTextsAndLargeIcons) {
    EXPECT_EQ(bar_.FolderCount(), 1);
    EXPECT_EQ(bar_.FolderButton(folder_)->text(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(Texts(), kTexts);
    EXPECT_EQ(bar_.HighlightedItem(), -1);
    EXPECT_TRUE(Checked().empty());
    int previousBottom = bar_.FolderButton(folder_)->geometry().bottom();
    for (int i = 0; i < bar_.ItemCount(folder_); ++i) {
        SCOPED_TRACE(i);
        const QRect place(Item(i)->mapTo(&bar_, QPoint(0, 0)), Item(i)->size());
        EXPECT_TRUE(Item(i)->isVisible());
        EXPECT_EQ(Item(i)->iconSize(), QSize(32, 32));
        EXPECT_GT(place.top(), previousBottom);
        EXPECT_GE(place.height(), 32 + Item(i)->fontMetrics().height());
        EXPECT_TRUE(bar_.rect().contains(place)) << "nothing clipped at 120 pixels";
        previousBottom = place.bottom();
    }
}

TEST_F(NavigationBarTest, AClickReportsTheItemWhichStaysHighlighted) {
    QSignalSpy clicks(&bar_, &NavigationBar::ItemClicked);
    QTest::mouseClick(Window(), Qt::LeftButton, {}, At(2));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
    EXPECT_EQ(bar_.HighlightedItem(), 2);
    EXPECT_EQ(Checked(), std::vector<int>{2});

    // The highlighted item again: reported again, and it stays highlighted.
    QTest::mouseClick(Window(), Qt::LeftButton, {}, At(2));
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 2);
    EXPECT_EQ(Checked(), std::vector<int>{2});

    QTest::mouseClick(Window(), Qt::LeftButton, {}, At(5));
    ASSERT_EQ(clicks.count(), 3);
    EXPECT_EQ(clicks.at(2).at(0).toInt(), 5);
    EXPECT_EQ(Checked(), std::vector<int>{5});
}

TEST_F(NavigationBarTest, APressReleasedOnAnotherItemIsNoClickAndDraggingMovesNothing) {
    QSignalSpy clicks(&bar_, &NavigationBar::ItemClicked);
    bar_.SetHighlightedItem(4);
    std::vector<QRect> places;
    for (int i = 0; i < bar_.ItemCount(folder_); ++i) {
        places.push_back(Item(i)->geometry());
    }

    // Press on the first item, drag it down over the others in steps, drop it on the fourth.
    QTest::mousePress(Window(), Qt::LeftButton, {}, At(0));
    for (int step = 1; step <= 3; ++step) {
        QTest::mouseMove(Window(), At(step, QPoint(0, -10)));
        QTest::mouseMove(Window(), At(step));
    }
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, At(3));
    test::RunQueuedEvents();

    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(bar_.HighlightedItem(), 4);
    EXPECT_EQ(Checked(), std::vector<int>{4});
    EXPECT_FALSE(Item(0)->isDown());
    EXPECT_EQ(Texts(), kTexts);
    for (int i = 0; i < bar_.ItemCount(folder_); ++i) {
        EXPECT_EQ(Item(i)->geometry(), places[static_cast<std::size_t>(i)]) << i;
    }

    // A press that leaves its item and comes back is still a click.
    QTest::mousePress(Window(), Qt::LeftButton, {}, At(1));
    QTest::mouseMove(Window(), At(2));
    QTest::mouseMove(Window(), At(1));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, At(1));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 1);
}

TEST_F(NavigationBarTest, TheKeyboardMovesTheFocusMarkAndClicks) {
    QSignalSpy clicks(&bar_, &NavigationBar::ItemClicked);
    bar_.FolderButton(folder_)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar_.focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(bar_.focusWidget(), Item(0));

    QTest::keyClick(Item(0), Qt::Key_Up);  // the first item stays the first
    EXPECT_EQ(bar_.focusWidget(), Item(0));
    QTest::keyClick(Item(0), Qt::Key_Down);
    QTest::keyClick(Item(1), Qt::Key_Down);
    EXPECT_EQ(bar_.focusWidget(), Item(2));
    EXPECT_EQ(clicks.count(), 0) << "moving the mark clicks nothing";

    QTest::keyClick(Item(2), Qt::Key_Return);
    QTest::keyClick(Item(2), Qt::Key_Down);
    QTest::keyClick(Item(3), Qt::Key_Space);
    QTest::keyClick(Item(3), Qt::Key_Enter);
    ASSERT_EQ(clicks.count(), 3);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 3);
    EXPECT_EQ(clicks.at(2).at(0).toInt(), 3);
    EXPECT_EQ(Checked(), std::vector<int>{3});

    for (int i = 3; i < 8; ++i) {
        QTest::keyClick(bar_.focusWidget(), Qt::Key_Down);
    }
    EXPECT_EQ(bar_.focusWidget(), Item(5)) << "the last item stays the last";
}

TEST_F(NavigationBarTest, TabOrderFollowsTheBarAfterInsertingInFront) {
    bar_.InsertItem(folder_, 0, "First", ProgramIcon());
    test::RunQueuedEvents();  // a widget added to a shown layout is shown from the event loop
    bar_.FolderButton(folder_)->setFocus(Qt::TabFocusReason);
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(bar_.focusWidget(), Qt::Key_Tab);
        order.push_back(ToStdString(static_cast<QToolButton*>(bar_.focusWidget())->text()));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"First", "Server", "Advanced Server"}));
}

TEST_F(NavigationBarTest, AssistiveTechnologyReachesTheBarAndEveryItem) {
    QAccessibleInterface* barInterface = QAccessible::queryAccessibleInterface(&bar_);
    ASSERT_NE(barInterface, nullptr);
    EXPECT_EQ(barInterface->text(QAccessible::Name), QStringLiteral("Navigation"));

    bar_.SetHighlightedItem(1);
    for (int i = 0; i < bar_.ItemCount(folder_); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(Item(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(QAccessible::Name).toStdString(), kTexts[static_cast<std::size_t>(i)]);
        EXPECT_EQ(item->state().checked, i == 1);
        // The item is a descendant of the bar in the accessible tree.
        QAccessibleInterface* up = item->parent();
        while (up != nullptr && up != barInterface) {
            up = up->parent();
        }
        EXPECT_EQ(up, barInterface);
    }

    // Pressing an item from assistive technology is a click like any other.
    QSignalSpy clicks(&bar_, &NavigationBar::ItemClicked);
    QAccessibleActionInterface* actions =
        QAccessible::queryAccessibleInterface(Item(4))->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_FALSE(actions->actionNames().isEmpty());
    actions->doAction(actions->actionNames().first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicks.count() == 1; }));
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 4);
    EXPECT_EQ(Checked(), std::vector<int>{4});
    // Again on the highlighted item: reported again, and the highlight does not go off.
    actions->doAction(actions->actionNames().first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicks.count() == 2; }));
    EXPECT_EQ(Checked(), std::vector<int>{4});
}

TEST_F(NavigationBarTest, TextsSetLaterAreShownAsTheyStand) {
    NavigationBar bar;
    const int folder = bar.AddFolder("Einstellungen");
    for (int i = 0; i < 3; ++i) {
        bar.InsertItem(folder, i, "", NavigationIcon(i));
    }
    EXPECT_EQ(bar.ItemText(folder, 1), "");
    bar.SetItemText(folder, 1, "Stats & Info");
    bar.SetItemText(folder, 7, "ignored");
    bar.SetItemText(3, 0, "ignored");
    EXPECT_EQ(bar.ItemText(folder, 1), "Stats & Info");
    EXPECT_EQ(bar.ItemText(folder, 0), "");
    EXPECT_EQ(bar.ItemCount(folder), 3);
    // No "&" turns into a keyboard shortcut or vanishes from what is read out.
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(bar.ItemButton(folder, 1));
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("Stats & Info"));
}

TEST_F(NavigationBarTest, HighlightSetWithoutAClickAndKeptAcrossInsertions) {
    QSignalSpy clicks(&bar_, &NavigationBar::ItemClicked);
    bar_.SetHighlightedItem(2);
    EXPECT_EQ(bar_.HighlightedItem(), 2);
    EXPECT_EQ(Checked(), std::vector<int>{2});

    bar_.InsertItem(folder_, 0, "First", ProgramIcon());
    bar_.InsertItem(folder_, 99, "Last", ProgramIcon());
    EXPECT_EQ(bar_.HighlightedItem(), 3);
    EXPECT_EQ(bar_.ItemText(folder_, 3), "Clients");
    EXPECT_EQ(bar_.ItemText(folder_, 7), "Last");
    EXPECT_EQ(Checked(), std::vector<int>{3});

    for (int outside : {-1, 8}) {
        bar_.SetHighlightedItem(outside);
        EXPECT_EQ(bar_.HighlightedItem(), -1);
        EXPECT_TRUE(Checked().empty());
    }
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(NavigationBarTest, TheClickedItemIsPaintedHighlighted) {
    const QColor highlight = bar_.palette().color(QPalette::Highlight);
    auto highlightPixels = [&](int position) {
        const QImage picture = Item(position)->grab().toImage();
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                count += picture.pixelColor(x, y) == highlight ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_EQ(highlightPixels(1), 0);
    QTest::mouseClick(Window(), Qt::LeftButton, {}, At(1));
    QTest::mouseMove(Window(), At(4));  // the pointer moves on; the highlight stays
    EXPECT_GT(highlightPixels(1), Item(1)->width() * Item(1)->height() / 2);
}

TEST_F(NavigationBarTest, FoldersAreSelectedByCallOrHeader) {
    QSignalSpy folders(&bar_, &NavigationBar::FolderSelected);
    bar_.SelectFolder(0);
    bar_.SelectFolder(3);  // no such folder
    ASSERT_EQ(folders.count(), 1);
    EXPECT_EQ(folders.at(0).at(0).toInt(), 0);

    bar_.SetHighlightedItem(2);
    const int other = bar_.AddFolder("Other");
    bar_.InsertItem(other, 0, "Elsewhere", ProgramIcon());
    EXPECT_FALSE(bar_.ItemButton(other, 0)->isVisible()) << "only the selected folder shows";

    bar_.SelectFolder(other);
    EXPECT_EQ(bar_.SelectedFolder(), other);
    EXPECT_TRUE(bar_.ItemButton(other, 0)->isVisible());
    EXPECT_FALSE(Item(0)->isVisible());
    EXPECT_EQ(bar_.HighlightedItem(), -1);

    QTest::mouseClick(bar_.FolderButton(folder_), Qt::LeftButton);
    ASSERT_EQ(folders.count(), 3);
    EXPECT_EQ(folders.at(1).at(0).toInt(), other);
    EXPECT_EQ(folders.at(2).at(0).toInt(), folder_);
    EXPECT_TRUE(Item(0)->isVisible());
}

// Captions that do not fit a narrow bar are cut short, never drawn into the next item, and
// tell their whole text as tooltip; ones that fit have none.
TEST(NavigationBarCaptions, ACaptionTooLongForTheBarIsElidedWithItsTextAsTooltip) {
    NavigationBar bar;
    bar.resize(70, 600);
    const int folder = bar.AddFolder("A folder heading far too long");
    bar.InsertItem(folder, 0, "Advanced Server Configuration Extraordinary", QIcon());
    bar.InsertItem(folder, 1, "Stats", QIcon());
    bar.SelectFolder(folder);
    ASSERT_TRUE(test::ShowActive(bar));

    const QFontMetrics metrics = bar.ItemButton(folder, 0)->fontMetrics();
    const QStringList cut = bar.ShownCaption(folder, 0);
    EXPECT_LE(cut.size(), 2);
    for (const QString& line : cut) {
        EXPECT_LE(metrics.horizontalAdvance(line), bar.CaptionWidth(folder, 0))
            << line.toStdString();
    }
    EXPECT_TRUE(cut.back().endsWith(QChar(0x2026))) << cut.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(bar.ItemButton(folder, 0)->toolTip(),
              QStringLiteral("Advanced Server Configuration Extraordinary"));
    EXPECT_EQ(bar.ShownCaption(folder, 1), QStringList{QStringLiteral("Stats")});
    EXPECT_TRUE(bar.ItemButton(folder, 1)->toolTip().isEmpty());

    QToolButton* header = bar.FolderButton(folder);
    EXPECT_NE(bar.ShownFolderCaption(folder), header->text());
    EXPECT_EQ(header->toolTip(), QStringLiteral("A folder heading far too long"));
    // Room enough again: the whole texts and no tooltips.
    bar.resize(400, 600);
    EXPECT_EQ(bar.ShownFolderCaption(folder), header->text());
    EXPECT_TRUE(header->toolTip().isEmpty());
    EXPECT_EQ(bar.ShownCaption(folder, 0).join(QLatin1Char(' ')),
              QStringLiteral("Advanced Server Configuration Extraordinary"));
    EXPECT_TRUE(bar.ItemButton(folder, 0)->toolTip().isEmpty());
}

// The selected item is filled with the highlight of the palette in use.
TEST(NavigationBarCaptions, TheSelectionFollowsThePalettesHighlight) {
    NavigationBar bar;
    QPalette palette = bar.palette();
    const QColor highlight(200, 30, 120);
    palette.setColor(QPalette::Highlight, highlight);
    bar.setPalette(palette);
    bar.resize(120, 400);
    const int folder = bar.AddFolder("Folder");
    bar.InsertItem(folder, 0, "Server", QIcon());
    bar.SelectFolder(folder);
    bar.SetHighlightedItem(0);
    ASSERT_TRUE(test::ShowActive(bar));
    QToolButton* item = bar.ItemButton(folder, 0);
    QImage image(item->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    item->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(QColor(image.pixel(6, item->height() / 2)), highlight);
}

// A dark palette of the kind dark desktop themes use.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(55, 55, 60));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(60, 120, 200));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return dark;
}

Rgb RgbOf(const QColor& colour) {
    return {colour.red(), colour.green(), colour.blue()};
}

// The share of the outline of an icon's shape (its own picture's pixels at least half opaque
// that touch one that is not) near which the bar shows a colour of at least 3:1 contrast with
// the background, the least that guidelines ask of the parts of a graphic: within two pixels,
// so that an outline drawn around the shape counts as well as the picture's own edge.
double OutlineShown(const QImage& shape, const QImage& shown, QPoint at, const QColor& background) {
    const auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < shape.width() && y < shape.height() &&
               qAlpha(shape.pixel(x, y)) >= 128;
    };
    int outline = 0;
    int seen = 0;
    for (int y = 0; y < shape.height(); ++y) {
        for (int x = 0; x < shape.width(); ++x) {
            if (!solid(x, y) ||
                (solid(x - 1, y) && solid(x + 1, y) && solid(x, y - 1) && solid(x, y + 1))) {
                continue;
            }
            ++outline;
            bool contrast = false;
            for (int dy = -2; dy <= 2 && !contrast; ++dy) {
                for (int dx = -2; dx <= 2 && !contrast; ++dx) {
                    const QPoint p = at + QPoint(x + dx, y + dy);
                    contrast = shown.rect().contains(p) &&
                               ContrastRatio(RgbOf(shown.pixelColor(p)), RgbOf(background)) >= 3;
                }
            }
            seen += contrast ? 1 : 0;
        }
    }
    return outline > 0 ? static_cast<double>(seen) / outline : 0;
}

// Every navigation icon, the theme's and our own drawings, keeps its shape apart from what the
// bar shows behind it, on a light and a dark palette, with and without the highlight.
TEST(NavigationBarIcons, EveryIconStandsOutFromTheBarOnALightAndADarkPalette) {
    const QString themeBefore = QIcon::themeName();
    const QStringList pathsBefore = QIcon::themeSearchPaths();
    struct IconSet {
        const char* name;
        QIcon (*icon)(int);
        QString theme;
    };
    std::vector<IconSet> sets = {{"drawn", FallbackNavigationIcon, themeBefore}};
    // The theme of most desktops, where it is installed.
    const QString desktopIcons = QStringLiteral("/usr/share/icons");
    if (QDir(desktopIcons + QStringLiteral("/Adwaita")).exists()) {
        sets.push_back({"Adwaita", NavigationIcon, QStringLiteral("Adwaita")});
    }
    const std::pair<const char*, QPalette> palettes[] = {
        {"light", QApplication::style()->standardPalette()},
        {"dark", DarkPalette()},
    };
    for (const IconSet& set : sets) {
        QIcon::setThemeSearchPaths(pathsBefore + QStringList{desktopIcons});
        QIcon::setThemeName(set.theme);
        for (const auto& [paletteName, palette] : palettes) {
            NavigationBar bar;
            bar.setPalette(palette);
            bar.resize(120, 700);
            const int folder = bar.AddFolder("Folder");
            for (int image = 0; image < kNavigationImageCount; ++image) {
                bar.InsertItem(folder, image, "Item", set.icon(image));
            }
            bar.SelectFolder(folder);
            ASSERT_TRUE(test::ShowActive(bar));
            for (int image = 0; image < kNavigationImageCount; ++image) {
                for (bool highlighted : {false, true}) {
                    SCOPED_TRACE(std::string(set.name) + ", " + paletteName + ", image " +
                                 std::to_string(image) + (highlighted ? ", highlighted" : ""));
                    bar.SetHighlightedItem(highlighted ? image : -1);
                    QToolButton* item = bar.ItemButton(folder, image);
                    const QColor background =
                        palette.color(highlighted ? QPalette::Highlight : QPalette::Base);
                    QImage shown(item->size(), QImage::Format_RGB32);
                    shown.fill(palette.color(QPalette::Base));
                    item->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
                    const QImage shape =
                        set.icon(image).pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
                    const QRect place = bar.ItemIconRect(folder, image);
                    const QPoint at =
                        place.topLeft() + QPoint((place.width() - shape.width()) / 2,
                                                 (place.height() - shape.height()) / 2);
                    EXPECT_GE(OutlineShown(shape, shown, at, background), 0.9);
                }
            }
        }
    }
    QIcon::setThemeName(themeBefore);
    QIcon::setThemeSearchPaths(pathsBefore);
}

}  // namespace
}  // namespace tolvar
