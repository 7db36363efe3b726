// Every page and dialog as the program shows it, localized with the language library and
// without it: no caption is cut, no two visible controls overlap unless the template nests one
// in the other, and every page fits into the main window at its own template size.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QToolButton>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "platform/ControlFit.h"
#include "platform/DialogBase.h"
#include "platform/DialogMetrics.h"
#include "platform/GroupFrame.h"
#include "platform/NavigationBar.h"
#include "platform/RecordingPresenter.h"
#include "platform/TemplateControls.h"
#include "shell/MainDialog.h"
#include "shell/PageBase.h"
#include "shell/TextLocalizer.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/MainDialogIds.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

std::string Describe(const QWidget* control) {
    return "control " + std::to_string(ControlId(control).value_or(0)) + " \"" +
           ToStdString(control->property("text").toString() +
                       control->property("title").toString()) +
           "\"";
}

// Why the caption of `control` does not show in full, or empty when it does.
std::string CaptionCut(const QWidget* control) {
    const QFontMetrics metrics = control->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        const QRect room = label->contentsRect();
        if (label->text().isEmpty()) {
            return {};
        }
        if (label->wordWrap()) {
            const QRect wrapped = metrics.boundingRect(QRect(0, 0, room.width(), 10000),
                                                       Qt::TextWordWrap, label->text());
            if (wrapped.width() > room.width() || wrapped.height() > room.height()) {
                return "wrapped text needs " + std::to_string(wrapped.width()) + "x" +
                       std::to_string(wrapped.height()) + " in " + std::to_string(room.width()) +
                       "x" + std::to_string(room.height());
            }
            return {};
        }
        const int width = metrics.horizontalAdvance(label->text());
        if (width > room.width() || metrics.height() > room.height()) {
            return "text needs " + std::to_string(width) + "x" + std::to_string(metrics.height()) +
                   " in " + std::to_string(room.width()) + "x" + std::to_string(room.height());
        }
        return {};
    }
    if (const auto* group = qobject_cast<const GroupFrame*>(control)) {
        const QRect title = group->TitleRect();
        if (!title.isEmpty() && !group->rect().contains(title)) {
            return "title reaches " + std::to_string(title.right() + 1) + " of " +
                   std::to_string(group->width());
        }
        return {};
    }
    if (const auto* push = qobject_cast<const QPushButton*>(control)) {
        // The style's size hint of a push button holds a minimum width of its own; what counts
        // is the room inside the bevel where the text is drawn.
        QStyleOptionButton option;
        option.initFrom(push);
        option.rect = push->rect();
        option.text = push->text();
        const QRect room =
            push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        const int width = metrics.horizontalAdvance(push->text());
        if (width > room.width() || metrics.height() > room.height()) {
            return "text needs " + std::to_string(width) + " in " + std::to_string(room.width());
        }
        return {};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        if (!button->text().isEmpty() &&
            (button->sizeHint().width() > button->width() || metrics.height() > button->height())) {
            return "size hint " + std::to_string(button->sizeHint().width()) + " in " +
                   std::to_string(button->width()) + "x" + std::to_string(button->height());
        }
    }
    return {};
}

void ExpectEveryCaptionShown(const QWidget* window) {
    for (const QWidget* control : TemplateControls(window)) {
        const std::string cut = CaptionCut(control);
        EXPECT_TRUE(cut.empty()) << Describe(control) << ": " << cut;
    }
}

// The template nests one control in the other: a group and its buttons, a list and the text
// shown over it.
bool Nested(const QWidget* a, const QWidget* b) {
    const QRect placeA = TemplatePlace(a).value_or(QRect());
    const QRect placeB = TemplatePlace(b).value_or(QRect());
    return placeA.contains(placeB) || placeB.contains(placeA);
}

void ExpectNoOverlaps(const QWidget* window) {
    std::vector<QWidget*> visible;
    for (QWidget* control : TemplateControls(window)) {
        if (!control->isHidden()) {
            visible.push_back(control);
        }
    }
    for (std::size_t i = 0; i < visible.size(); ++i) {
        for (std::size_t j = i + 1; j < visible.size(); ++j) {
            const bool overlap = visible[i]->geometry().intersects(visible[j]->geometry());
            EXPECT_FALSE(overlap && !Nested(visible[i], visible[j]))
                << Describe(visible[i]) << " overlaps " << Describe(visible[j]);
        }
    }
}

void ExpectControlsInside(const QWidget* window) {
    for (const QWidget* control : TemplateControls(window)) {
        if (!control->isHidden()) {
            EXPECT_TRUE(window->rect().contains(control->geometry())) << Describe(control);
        }
    }
}

const std::array<const DialogTemplate*, MainDialog::kPageCount>& PageTemplates() {
    static const std::array<const DialogTemplate*, MainDialog::kPageCount> kTemplates = [] {
        std::array<const DialogTemplate*, MainDialog::kPageCount> templates{};
        for (int i = 0; i < MainDialog::kPageCount; ++i) {
            templates[static_cast<std::size_t>(i)] = &MainDialog::PageTemplate(i);
        }
        return templates;
    }();
    return kTemplates;
}

// The pages localized with no language library, the English one or the German one.
class CaptionFitTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (*GetParam() != '\0') {
            ASSERT_TRUE(
                localizer_.Get().LoadLanguageLibraryFile(test::BinDir() + "/" + GetParam()));
        }
    }

    test::ScopedLocalizer localizer_{false};
    test::TempDir dir_;
    test::CurrentDir inDir_{dir_.Path()};
    RecordingPresenter boxes_;
};

TEST_P(CaptionFitTest, EveryPageShowsItsCaptionsWholeAndFitsTheMainWindow) {
    ServerExePath serverExe{test::SimDir::SimPath()};
    MainDialog window(serverExe);
    window.Create();
    const QRect pageArea = window.Item(main_dialog::kIdPageArea)->geometry();
    for (int i = 0; i < MainDialog::kPageCount; ++i) {
        SCOPED_TRACE("page " + std::to_string(i));
        const PageBase* page = window.Page(i);
        const DialogTemplate& own = *PageTemplates()[static_cast<std::size_t>(i)];
        const PixelRect size = DialogUnitsFor(page->font()).ToPixels(0, 0, own.width, own.height);
        EXPECT_EQ(page->geometry(), QRect(pageArea.topLeft(), QSize(size.width, size.height)));
        EXPECT_TRUE(window.rect().contains(page->geometry()));
        ExpectEveryCaptionShown(page);
        ExpectNoOverlaps(page);
        ExpectControlsInside(page);
    }
    window.RequestClose();
}

TEST_P(CaptionFitTest, EveryOtherDialogShowsItsCaptionsWhole) {
    struct Dialog {
        const DialogTemplate& (*dialog)();
        int firstId;  // where its localization starts
    };
    const Dialog dialogs[] = {
        {&SeedServerDialogTemplate, 1},
        {&StoppingDialogTemplate, 1040},
        {&SendMessageDialogTemplate, 1040},
        {&DialupDialogTemplate, 1040},
    };
    for (const Dialog& entry : dialogs) {
        SCOPED_TRACE("dialog " + std::to_string(entry.dialog().id));
        DialogBase dialog(entry.dialog());
        dialog.Create();
        Localizer().LocalizeControls(&dialog, entry.firstId);
        ExpectEveryCaptionShown(&dialog);
        ExpectNoOverlaps(&dialog);
        ExpectControlsInside(&dialog);
    }
}

// Under every style at hand (GTK only where its plugin is installed), no navigation caption
// runs into the next item: it shows in the item's lines, or cut short with its text as tooltip.
TEST_P(CaptionFitTest, NavigationCaptionsStayInTheirItemsUnderEveryStyle) {
    const QString original = QApplication::style()->name();
    for (const char* name : {"Fusion", "Windows", "gtk3"}) {
        const QString styleName = QString::fromLatin1(name);
        if (!QStyleFactory::keys().contains(styleName, Qt::CaseInsensitive)) {
            continue;
        }
        SCOPED_TRACE(name);
        QApplication::setStyle(styleName);
        {
            ServerExePath serverExe{test::SimDir::SimPath()};
            MainDialog window(serverExe);
            window.Create();
            const NavigationBar& bar = *window.Bar();
            for (int item = 0; item < bar.ItemCount(0); ++item) {
                const QToolButton* button = bar.ItemButton(0, item);
                const QString whole = ToQString(bar.ItemText(0, item));
                const QStringList lines = bar.ShownCaption(0, item);
                EXPECT_LE(lines.size(), 2) << whole.toStdString();
                for (const QString& line : lines) {
                    EXPECT_LE(button->fontMetrics().horizontalAdvance(line),
                              bar.CaptionWidth(0, item))
                        << line.toStdString();
                }
                if (lines.join(QLatin1Char(' ')) != whole.simplified()) {
                    EXPECT_EQ(button->toolTip(), whole);
                }
            }
            const QToolButton* header = bar.FolderButton(0);
            if (bar.ShownFolderCaption(0) != header->text()) {
                EXPECT_FALSE(header->toolTip().isEmpty());
            }
            for (int i = 0; i < MainDialog::kPageCount; ++i) {
                SCOPED_TRACE("page " + std::to_string(i));
                ExpectEveryCaptionShown(window.Page(i));
                ExpectNoOverlaps(window.Page(i));
            }
            window.RequestClose();
        }
    }
    QApplication::setStyle(original);
}

INSTANTIATE_TEST_SUITE_P(LanguageLibrary, CaptionFitTest,
                         ::testing::Values("", "Vocabin.so", "Vocabin-de.so"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             const std::string library = param.param;
                             return library.empty()           ? std::string("WithoutLibrary")
                                    : library == "Vocabin.so" ? std::string("WithLibrary")
                                                              : std::string("WithGermanLibrary");
                         });

}  // namespace
}  // namespace tolvar
