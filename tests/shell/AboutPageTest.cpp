// The About page's links: the texts of failed opens, the fallback opener's argument vector, the
// link's looks under the pointer and after a visit, and opening through the desktop or a fake
// xdg-open on PATH. No test ever reaches a real browser.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "platform/FallbackCommand.h"
#include "platform/LinkLabel.h"
#include "platform/OpenErrorText.h"
#include "platform/RecordingPresenter.h"
#include "platform/TargetOpener.h"
#include "platform/TitleColours.h"
#include "shell/AboutPage.h"
#include "shell/AboutPageLinks.h"
#include "shell/resources/AboutPageIds.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(OpenErrorTextTest, NamesEveryKnownCodeAndNumbersTheOthers) {
    const std::vector<std::pair<int, std::string>> known = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {3, "The specified path was not found."},
        {5, "The operating system denied\naccess to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {26, "A sharing violation occurred. "},
        {27, "The filename association is\nincomplete or invalid."},
        {28, "The DDE transaction could not\nbe completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30,
         "The DDE transaction could not\nbe completed because other DDE transactions\nwere "
         "being processed."},
        {31, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
    };
    for (const auto& [code, text] : known) {
        EXPECT_EQ(OpenErrorText(code), text) << code;
    }
    for (int code : {1, 4, 6, 7, 9, 10, 12, 19, 25, -3, 4000}) {
        EXPECT_EQ(OpenErrorText(code), "Unknown Error (" + std::to_string(code) + ") occurred.");
    }
    EXPECT_EQ(OpenErrorMessage(29), "Unable to open hyperlink:\n\nThe DDE transaction failed.");
}

TEST(FallbackCommandTest, CutsAtThePlaceholderAndAddsTheTargetAsOneArgument) {
    const std::string target = "https://example.org/a b;$(rm -rf x)\"";
    struct Case {
        std::string command;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"xdg-open \"%1\"", {"xdg-open", target}},
        {"xdg-open %1", {"xdg-open", target}},
        // The quoted placeholder is found first, wherever the bare one stands.
        {"browser %1x \"%1\"", {"browser", "%1x", target}},
        {"\"/opt/my browser/run\" -new \"%1\" --after", {"/opt/my browser/run", "-new", target}},
        {"browser --new-tab", {"browser", "--new-tab", target}},
        {"  spaced\t out  %1", {"spaced", "out", target}},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(FallbackArguments(entry.command, target), entry.expected) << entry.command;
    }
}

TEST(TargetOpenerTest, OpensOnlyWebAndMailAddresses) {
    for (const char* target : {"http://example.org/", "https://example.org/x?y", "HTTPS://E.ORG",
                               "mailto:me@example.org", "MailTo:me@example.org"}) {
        EXPECT_TRUE(TargetOpener::OpensTarget(target)) << target;
    }
    for (const char* target :
         {"", "example.org", "file:///etc/passwd", "ftp://example.org/", "javascript:alert(1)",
          "http:", "http://", "mailto:", "/bin/sh", "-help"}) {
        EXPECT_FALSE(TargetOpener::OpensTarget(target)) << target;
    }
}

TEST(TargetOpenerTest, TheFallbackOpenersEndBecomesAResultCode) {
    struct Case {
        ToolOutcome outcome;
        int code;
    };
    const auto ended = [](int exitCode) {
        ToolOutcome outcome;
        outcome.started = true;
        outcome.exitCode = exitCode;
        return outcome;
    };
    ToolOutcome missing;
    ToolOutcome stillRunning = ended(0);
    stillRunning.timedOut = true;
    ToolOutcome crashed = ended(0);
    crashed.crashed = true;
    const std::vector<Case> cases = {
        {ended(0), kOpenSucceeded},     {stillRunning, kOpenSucceeded},
        {missing, kOpenFileNotFound},   {ended(1), kOpenAssociationInvalid},
        {ended(2), kOpenFileNotFound},  {ended(3), kOpenNoAssociation},
        {ended(4), kOpenNoAssociation}, {crashed, kOpenNoAssociation},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(TargetOpener::FallbackResult(entry.outcome), entry.code)
            << "exit " << entry.outcome.exitCode;
    }
}

// A PATH of one directory for the test's lifetime, where a fake xdg-open may be put.
class ScopedPath {
  public:
    explicit ScopedPath(const std::string& directory) : previous_(std::getenv("PATH")) {
        ::setenv("PATH", directory.c_str(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", previous_.c_str(), 1); }

  private:
    std::string previous_;
};

// A desktop that opens nothing, a fake xdg-open recording its arguments, and the boxes.
class LinkLabelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousOpener_ = TargetOpener::InstallDesktopOpener([this](const std::string& target) {
            desktopAsked_.push_back(target);
            return desktopOpens_;
        });
        window_.resize(400, 100);
        link_ = new LinkLabel(&window_);
        link_->setGeometry(10, 10, 300, 20);
        link_->setText(QStringLiteral("example.org"));
        link_->Attach();
        link_->SetTarget("https://example.org/page");
    }
    void TearDown() override { TargetOpener::InstallDesktopOpener(previousOpener_); }

    // A fake xdg-open that writes each argument on a line of its own and exits with `exitCode`.
    void FakeXdgOpen(int exitCode) {
        const std::string path = bin_.File("xdg-open");
        test::WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                                  bin_.File("argv") + "\nexit " + std::to_string(exitCode) + "\n");
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    }
    // Clicks the link and waits for the end of its open; the result code, or -1.
    int ClickAndWait() {
        QSignalSpy opened(link_, &LinkLabel::Opened);
        QTest::mouseClick(link_, Qt::LeftButton, {}, QPoint(2, 2));
        if (opened.isEmpty() && !opened.wait(15000)) {
            return -1;
        }
        return opened.front().front().toInt();
    }
    void Enter() {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(link_, &enter);
    }
    void Leave() {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link_, &leave);
    }
    QColor Shown() const { return link_->palette().color(QPalette::WindowText); }

    QWidget window_;
    LinkLabel* link_ = nullptr;
    RecordingPresenter boxes_;
    test::TempDir bin_;
    ScopedPath path_{bin_.Path()};
    bool desktopOpens_ = false;
    std::vector<std::string> desktopAsked_;
    TargetOpener::DesktopOpener previousOpener_;
};

// Fitting to the text is the page's business; the About page's test sees it done.
TEST_F(LinkLabelTest, LooksLikeALink) {
    EXPECT_TRUE(link_->font().underline());
    EXPECT_EQ(link_->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(ToStdString(link_->toolTip()), "https://example.org/page");
}

TEST_F(LinkLabelTest, AttachingFillsAnEmptyTextOrAnEmptyTarget) {
    LinkLabel noTarget(&window_);
    noTarget.setText(QStringLiteral("https://example.net/"));
    noTarget.Attach();
    EXPECT_EQ(noTarget.Target(), "https://example.net/");

    LinkLabel noText(&window_);
    noText.SetTarget("mailto:me@example.org");
    noText.Attach();
    EXPECT_EQ(ToStdString(noText.text()), "mailto:me@example.org");
    EXPECT_EQ(ToStdString(noText.toolTip()), "mailto:me@example.org");
}

TEST_F(LinkLabelTest, HoverLightsInTheHighlightAndLeavingGivesTheStateColourBack) {
    EXPECT_EQ(link_->LinkColour(), QColor(0, 0, 238));
    EXPECT_EQ(link_->VisitedColour(), QColor(85, 26, 139));
    EXPECT_EQ(link_->HoverColour(), window_.palette().color(QPalette::Highlight));
    EXPECT_EQ(Shown(), QColor(0, 0, 238));
    Enter();
    EXPECT_TRUE(link_->Hovering());
    EXPECT_EQ(Shown(), link_->HoverColour());
    Leave();
    EXPECT_EQ(Shown(), QColor(0, 0, 238));

    link_->MarkVisited(true);
    EXPECT_EQ(Shown(), QColor(85, 26, 139));
    Enter();
    EXPECT_EQ(Shown(), link_->HoverColour());
    Leave();
    EXPECT_EQ(Shown(), QColor(85, 26, 139));
}

TEST_F(LinkLabelTest, TheLinkColoursReadOnEveryWindow) {
    for (const QColor& background :
         {QColor(255, 255, 255), QColor(239, 239, 239), QColor(128, 128, 128), QColor(96, 96, 120),
          QColor(30, 30, 30), QColor(0, 0, 0)}) {
        SCOPED_TRACE(ToStdString(background.name()));
        QWidget window;
        QPalette colours = window.palette();
        colours.setColor(QPalette::Window, background);
        window.setPalette(colours);
        LinkLabel link(&window);
        const Rgb behind{background.red(), background.green(), background.blue()};
        for (const QColor& text : {link.LinkColour(), link.VisitedColour()}) {
            EXPECT_GE(ContrastRatio(Rgb{text.red(), text.green(), text.blue()}, behind),
                      kTitleMinimumContrast)
                << ToStdString(text.name());
        }
    }
}

TEST_F(LinkLabelTest, OnADarkWindowTheColoursAreLighter) {
    QWidget dark;
    QPalette colours = dark.palette();
    colours.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setPalette(colours);
    LinkLabel link(&dark);
    EXPECT_GT(link.LinkColour().lightness(), 160);
    EXPECT_GT(link.VisitedColour().lightness(), 160);
    EXPECT_NE(link.LinkColour(), link.VisitedColour());
}

TEST_F(LinkLabelTest, AClickOpensThroughTheDesktopWithoutTheFallback) {
    desktopOpens_ = true;
    FakeXdgOpen(0);
    EXPECT_EQ(ClickAndWait(), kOpenSucceeded);
    EXPECT_THAT(desktopAsked_, ElementsAre("https://example.org/page"));
    EXPECT_FALSE(test::FileExists(bin_.File("argv")));
    EXPECT_TRUE(link_->Visited());
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(LinkLabelTest, WhenTheDesktopFailsXdgOpenGetsTheTargetAsItsOneArgument) {
    link_->SetTarget("mailto:me@example.org?subject=a b;$(x)");
    FakeXdgOpen(0);
    EXPECT_EQ(ClickAndWait(), kOpenSucceeded);
    EXPECT_EQ(test::ReadFile(bin_.File("argv")), "mailto:me@example.org?subject=a b;$(x)\n");
    EXPECT_TRUE(link_->Visited());
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(LinkLabelTest, AFailedOpenIsReportedAndTheLinkIsNotVisited) {
    link_->MarkVisited(true);
    FakeXdgOpen(3);
    EXPECT_EQ(ClickAndWait(), kOpenNoAssociation);
    EXPECT_FALSE(link_->Visited());
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text,
              "Unable to open hyperlink:\n\nThere is no application "
              "associated\nwith the given filename extension.");
    EXPECT_EQ(boxes_.Boxes()[0].icon, BoxIcon::kExclamation);
}

TEST_F(LinkLabelTest, WithoutAnyOpenerTheFileIsNotFound) {
    EXPECT_EQ(ClickAndWait(), kOpenFileNotFound);
    EXPECT_THAT(boxes_.Texts(),
                ElementsAre("Unable to open hyperlink:\n\nThe specified file was not found."));
}

TEST_F(LinkLabelTest, ATargetThatIsNoWebOrMailAddressIsRefusedUnopened) {
    desktopOpens_ = true;
    FakeXdgOpen(0);
    for (const char* target : {"file:///etc/passwd", "/usr/bin/xterm"}) {
        boxes_.Clear();
        link_->SetTarget(target);
        EXPECT_EQ(ClickAndWait(), kOpenNoAssociation) << target;
        EXPECT_EQ(boxes_.Boxes().size(), 1u);
    }
    EXPECT_THAT(desktopAsked_, IsEmpty());
    EXPECT_FALSE(test::FileExists(bin_.File("argv")));
}

class AboutPageTest : public ::testing::Test {
  protected:
    test::TempDir dir_;
    test::CurrentDir inDir_{dir_.Path()};
};

TEST_F(AboutPageTest, TheFiveLinksTakeTheirSettingsOrTheExampleAddresses) {
    test::WriteFile("tolvar.ini",
                    "[Control]\r\naboutHomeUrl=https://home.test/\r\naboutHomeCaption=home.test\r\n"
                    "aboutMailCaption=\r\n");
    AboutPage page{PageContext{}};
    page.Create();
    struct Expected {
        int id;
        std::string caption;
        std::string target;
    };
    const std::vector<Expected> expected = {
        {about_page::kIdInformationLink, "information", "https://www.example.org/information.html"},
        {about_page::kIdHomeLink, "home.test", "https://home.test/"},
        {about_page::kIdNetworkLink, "etolvar.example.net", "https://etolvar.example.net/"},
        {about_page::kIdMailLink, "me@example.org", "mailto:me@example.org"},
        {about_page::kIdMakerLink, "the Tolvar makers", "https://www.example.com/"},
    };
    for (const Expected& link : expected) {
        const LinkLabel* label = page.Link(link.id);
        ASSERT_NE(label, nullptr) << link.id;
        EXPECT_EQ(ToStdString(label->text()), link.caption);
        EXPECT_EQ(label->Target(), link.target);
        EXPECT_EQ(ToStdString(label->toolTip()), link.target);
        EXPECT_TRUE(label->font().underline());
        EXPECT_EQ(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
}

TEST_F(AboutPageTest, EveryBuiltInAddressIsAReservedExampleOne) {
    SettingsStore settings;
    for (const AboutPageLink& link : LoadAboutPageLinks(settings)) {
        EXPECT_TRUE(TargetOpener::OpensTarget(link.target)) << link.target;
        const std::size_t host = link.target.find("example.");
        ASSERT_NE(host, std::string::npos) << link.target;
        const std::string rest = link.target.substr(host + 8, 4);
        EXPECT_TRUE(rest.rfind("org", 0) == 0 || rest.rfind("com", 0) == 0 ||
                    rest.rfind("net", 0) == 0)
            << link.target;
    }
}

}  // namespace
}  // namespace tolvar
