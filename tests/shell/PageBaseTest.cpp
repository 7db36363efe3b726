// The page base on real widgets: the title's font and painting, show and hide, Enter and Escape,
// and the seven pages built from their templates with every caption localized.
#include "shell/PageBase.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "fixtures/WidgetTestSupport.h"
#include "platform/ControlText.h"
#include "platform/TemplateControls.h"
#include "shell/MainDialog.h"
#include "shell/TitleFont.h"
#include "shell/TitleLabel.h"
#include "shell/resources/AboutPageIds.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/ServerPageIds.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

// A page that notes, at each call, whether it was visible and enabled then.
class ProbePage : public PageBase {
  public:
    explicit ProbePage(QWidget* parent = nullptr) : PageBase(ServerPageTemplate(), {}, parent) {}

    void OnPageShown() override { calls.push_back(std::string("shown") + State()); }
    void OnPageHidden() override { calls.push_back(std::string("hidden") + State()); }

    std::vector<std::string> calls;

  private:
    std::string State() const {
        return std::string(isVisible() ? " visible" : " hidden") +
               (isEnabled() ? " enabled" : " disabled");
    }
};

TEST(PageBaseTest, TitleFontIsBoldTwentyPixelsArialWhereInstalled) {
    const QFont font = TitleFont();
    EXPECT_EQ(font.pixelSize(), 20);
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic());
    const bool arial =
        QFontDatabase::families().contains(QStringLiteral("Arial"), Qt::CaseInsensitive);
    EXPECT_EQ(font.family() == QStringLiteral("Arial"), arial) << font.family().toStdString();
    EXPECT_EQ(font.styleHint(), QFont::SansSerif);
}

TEST(PageBaseTest, TitleIsATitleLabelInTheTitleFontWithItsLocalizedText) {
    for (bool withLibrary : {true, false}) {
        SCOPED_TRACE(withLibrary);
        test::ScopedLocalizer localizer(withLibrary);
        ProbePage page;
        page.Create();
        auto* title = dynamic_cast<TitleLabel*>(page.Item(PageBase::kIdTitle));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->font(), TitleFont());
        EXPECT_EQ(ToStdString(title->text()), "Server configuration");
        EXPECT_EQ(title->accessibleName(), QStringLiteral("Server configuration"));
    }
}

// Bounds of the pixels of exactly `colour`, and whether any exist.
struct ColourSpan {
    int count = 0;
    int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
};

ColourSpan SpanOf(const QImage& image, const QColor& colour) {
    ColourSpan span;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb()) {
                ++span.count;
                span.top = std::min(span.top, y);
                span.bottom = std::max(span.bottom, y);
                span.left = std::min(span.left, x);
                span.right = std::max(span.right, x);
            }
        }
    }
    return span;
}

TEST(PageBaseTest, TitlePaintsTealTextOverACyanCopyOnePixelLowerCentred) {
    TitleLabel title;
    title.setFont(TitleFont());
    title.setText(QStringLiteral("HIH"));
    title.resize(200, 40);
    QImage image(title.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Without the window background: the label draws only its text.
    title.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const ColourSpan teal = SpanOf(image, TitleLabel::kTextColour);
    const ColourSpan cyan = SpanOf(image, TitleLabel::kEdgeColour);
    ASSERT_GT(teal.count, 0);
    ASSERT_GT(cyan.count, 0);
    // The teal text lies on top; of the cyan copy only the edge below it shows.
    EXPECT_GT(teal.count, cyan.count);
    EXPECT_EQ(cyan.bottom, teal.bottom + 1);
    EXPECT_LT(teal.top, cyan.top);
    // Centred across the label, at its top.
    const int middle = (std::min(teal.left, cyan.left) + std::max(teal.right, cyan.right)) / 2;
    EXPECT_NEAR(middle, title.width() / 2, 2);
    EXPECT_LT(teal.top, title.height() / 2);
}

TEST(PageBaseTest, OnADarkPaletteTheTitleIsDrawnInColoursThatRead) {
    TitleLabel title;
    title.setFont(TitleFont());
    title.setText(QStringLiteral("HIH"));
    title.resize(200, 40);
    QPalette dark = title.palette();
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    title.setPalette(dark);
    ASSERT_NE(title.TextColour(), TitleLabel::kTextColour);
    QImage image(title.size(), QImage::Format_RGB32);
    image.fill(QColor(53, 53, 53));
    title.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_GT(SpanOf(image, title.TextColour()).count, 0);
    EXPECT_EQ(SpanOf(image, TitleLabel::kTextColour).count, 0);
}

TEST(PageBaseTest, ShowAndHideTellThePageFirst) {
    QWidget host;
    host.resize(700, 700);
    host.show();
    auto* page = new ProbePage(&host);
    page->Create();
    page->ShowPage();
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->isEnabled());
    page->HidePage();
    EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(page->isEnabled());
    page->ShowPage();
    EXPECT_EQ(page->calls,
              (std::vector<std::string>{"shown hidden enabled", "hidden visible enabled",
                                        "shown hidden disabled"}));
}

TEST(PageBaseTest, EnterAndEscapeInAPageChangeNothing) {
    QDialog host;
    host.resize(700, 700);
    auto* page = new ProbePage(&host);
    page->Create();
    page->setGeometry(0, 0, 600, 600);
    page->ShowPage();
    QSignalSpy rejected(&host, &QDialog::rejected);
    QSignalSpy accepted(&host, &QDialog::accepted);
    ASSERT_TRUE(test::ShowActive(host));
    auto* name = page->ItemAs<QLineEdit>(server_page::kIdName);
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("abc"));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(name, key);
    }
    test::RunQueuedEvents();
    EXPECT_TRUE(host.isVisible());
    EXPECT_FALSE(page->isHidden());
    EXPECT_EQ(rejected.count(), 0);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(name->text(), QStringLiteral("abc"));
    EXPECT_EQ(page->calls.size(), 1u) << "no hide";
}

TEST(PageBaseTest, ThePagesComeFromTheirTemplatesWithNoSuffixLeft) {
    const std::vector<int> dialogIds = {134, 136, 138, 151, 146, 147, 160};
    for (bool withLibrary : {true, false}) {
        test::ScopedLocalizer localizer(withLibrary);
        for (int index = 0; index < MainDialog::kPageCount; ++index) {
            SCOPED_TRACE(std::to_string(index) + (withLibrary ? " with" : " without"));
            std::unique_ptr<PageBase> page(MainDialog::MakeProgramPage(index, {}, nullptr));
            page->Create();
            EXPECT_EQ(page->DialogId(), dialogIds[static_cast<std::size_t>(index)]);
            EXPECT_NE(dynamic_cast<TitleLabel*>(page->Item(PageBase::kIdTitle)), nullptr);
            for (QWidget* control : TemplateControls(page.get())) {
                EXPECT_EQ(ControlText(control).find('#'), std::string::npos)
                    << ControlText(control);
            }
        }
    }
}

TEST(PageBaseTest, PageTextsAreTheLibrarysOrTheTemplatesWithoutSuffix) {
    for (bool withLibrary : {true, false}) {
        test::ScopedLocalizer localizer(withLibrary);
        std::unique_ptr<PageBase> page(MainDialog::MakeProgramPage(5, {}, nullptr));
        page->Create();
        EXPECT_EQ(page->ItemText(about_page::kIdServerVersion),
                  withLibrary ? "for eTolvar Server V 16.4x" : "for eTolvar server V 16.38 only");
    }
}

}  // namespace
}  // namespace tolvar
