// Every dialog template turned into widgets: order, ids, captions, places, tab order, buddies,
// names for assistive technology, and the styles each kind of control honours.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QValidator>
#include <set>

#include "fixtures/WidgetTestSupport.h"
#include "platform/CaptionText.h"
#include "platform/ControlFit.h"
#include "platform/ControlText.h"
#include "platform/DialogBase.h"
#include "platform/DialogMetrics.h"
#include "platform/ReportList.h"
#include "platform/TemplateControls.h"
#include "shell/resources/AdvancedPageIds.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/DialupDialogIds.h"
#include "shell/resources/KnownServersPageIds.h"
#include "shell/resources/MainDialogIds.h"
#include "shell/resources/SendMessageDialogIds.h"
#include "shell/resources/ServerPageIds.h"
#include "shell/resources/StatsPageIds.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

bool HasStyle(const ControlTemplate& control, std::uint32_t flag) {
    return (control.style & flag) != 0;
}

bool IsCaptioned(ControlKind kind) {
    return kind == ControlKind::kText || kind == ControlKind::kGroupBox ||
           kind == ControlKind::kPushButton || kind == ControlKind::kCheckBox ||
           kind == ControlKind::kRadioButton;
}

std::string TemplateName(const ::testing::TestParamInfo<const DialogTemplate*>& info) {
    return "Dialog" + std::to_string(info.param->id);
}

class EveryTemplate : public ::testing::TestWithParam<const DialogTemplate*> {
  protected:
    const DialogTemplate& Dialog() const { return *GetParam(); }
};

TEST_P(EveryTemplate, IdsAreUniqueAndControlsLieInsideTheDialog) {
    std::set<int> ids;
    for (const ControlTemplate& control : Dialog().controls) {
        if (control.id != kIdStatic) {
            EXPECT_TRUE(ids.insert(control.id).second) << "id " << control.id << " twice";
        }
        EXPECT_GE(control.x, 0) << control.id;
        EXPECT_GE(control.y, 0) << control.id;
        EXPECT_GT(control.width, 0) << control.id;
        EXPECT_GT(control.height, 0) << control.id;
        EXPECT_LE(control.x + control.width, Dialog().width) << control.id;
        EXPECT_LE(control.y + control.height, Dialog().height) << control.id;
    }
}

TEST_P(EveryTemplate, ChildrenFollowTheTemplateWithTheirIdsCaptionsAndPlaces) {
    DialogBase dialog(Dialog());
    dialog.Create();
    const DialogUnits units = DialogUnitsFor(dialog.font());
    const PixelRect client = units.ToPixels(0, 0, Dialog().width, Dialog().height);
    // A caption wider than the window may widen it (149's prompt does while it still carries
    // its language suffix).
    EXPECT_GE(dialog.width(), client.width);
    EXPECT_EQ(dialog.height(), client.height);

    const std::vector<QWidget*> controls = TemplateControls(&dialog);
    ASSERT_EQ(controls.size(), Dialog().controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlTemplate& control = Dialog().controls[i];
        QWidget* widget = controls[i];
        SCOPED_TRACE("control " + std::to_string(i) + " id " + std::to_string(control.id));
        EXPECT_EQ(ControlId(widget), control.id);
        EXPECT_EQ(widget->parentWidget(), &dialog);
        if (IsCaptioned(control.kind)) {
            EXPECT_EQ(ControlText(widget), std::string(control.caption));
        }
        const PixelRect rect = units.ToPixels(control.x, control.y, control.width, control.height);
        const std::optional<QRect> place = TemplatePlace(widget);
        ASSERT_TRUE(place.has_value());
        EXPECT_EQ(place->topLeft(), QPoint(rect.x, rect.y));
        EXPECT_EQ(place->width(), rect.width);
        if (control.kind == ControlKind::kComboBox) {
            // The closed box is as high as its font needs; the rest is its open list.
            EXPECT_LE(place->height(), rect.height);
        } else {
            EXPECT_EQ(place->height(), rect.height);
        }
        // Only captions are fitted to their texts; fields keep their places as they are.
        if (!IsCaptioned(control.kind)) {
            EXPECT_EQ(widget->geometry(), *place);
        }
        EXPECT_EQ(widget->isHidden(), HasStyle(control, style::kHidden));
        EXPECT_EQ(widget->isEnabled(), !HasStyle(control, style::kDisabled));
    }
    // The same controls by id.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const int id = Dialog().controls[i].id;
        if (id != kIdStatic) {
            EXPECT_EQ(dialog.Item(id), controls[i]);
            EXPECT_EQ(FindControl(&dialog, id), controls[i]);
        }
    }
}

TEST_P(EveryTemplate, TabOrderIsTemplateOrder) {
    DialogBase dialog(Dialog());
    dialog.Create();
    std::vector<QWidget*> focusable;
    for (QWidget* control : TemplateControls(&dialog)) {
        if ((control->focusPolicy() & Qt::TabFocus) != 0) {
            focusable.push_back(control);
        }
    }
    const std::set<QWidget*> tabStops(focusable.begin(), focusable.end());
    for (std::size_t i = 1; i < focusable.size(); ++i) {
        // The chain also holds labels and inner widgets; the next tab stop must be the next
        // focusable control of the template.
        QWidget* next = focusable[i - 1]->nextInFocusChain();
        while (tabStops.count(next) == 0) {
            next = next->nextInFocusChain();
        }
        EXPECT_EQ(next, focusable[i]) << "after " << *ControlId(focusable[i - 1]);
    }
}

TEST_P(EveryTemplate, LabelsAreBuddiesAndEveryControlHasAName) {
    DialogBase dialog(Dialog());
    dialog.Create();
    const std::vector<QWidget*> controls = TemplateControls(&dialog);
    const auto& items = Dialog().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE("id " + std::to_string(items[i].id) + " " + std::string(items[i].caption));
        const std::string name = ToStdString(controls[i]->accessibleName());
        if (items[i].kind != ControlKind::kGroupBox || !items[i].caption.empty() ||
            !items[i].name.empty()) {
            EXPECT_FALSE(name.empty());
        }
        EXPECT_EQ(name.find('#'), std::string::npos);
        if (!HasStyle(items[i], style::kLabel)) {
            continue;
        }
        std::size_t target = i + 1;
        while (target < items.size() && HasStyle(items[target], style::kLabel)) {
            ++target;
        }
        ASSERT_LT(target, items.size());
        auto* label = qobject_cast<QLabel*>(controls[i]);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->buddy(), controls[target]);
        const bool firstOfRun = i == 0 || !HasStyle(items[i - 1], style::kLabel);
        if (firstOfRun && items[target].name.empty()) {
            EXPECT_EQ(ToStdString(controls[target]->accessibleName()),
                      CaptionWithoutSuffix(items[i].caption));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, EveryTemplate,
                         ::testing::ValuesIn(AllDialogTemplates().begin(),
                                             AllDialogTemplates().end()),
                         TemplateName);

TEST(DialogTemplates, EveryDialogIsThereByItsId) {
    for (int id : {102, 134, 136, 138, 144, 145, 146, 147, 149, 150, 151}) {
        const DialogTemplate* dialog = FindDialogTemplate(id);
        ASSERT_NE(dialog, nullptr) << id;
        EXPECT_EQ(dialog->id, id);
    }
    EXPECT_EQ(FindDialogTemplate(103), nullptr);
    // Pages are 320 x 298 with their title as the first control.
    for (int id : {134, 136, 138, 146, 147, 151}) {
        const DialogTemplate& page = *FindDialogTemplate(id);
        EXPECT_EQ(page.width, 320);
        EXPECT_EQ(page.height, 298);
        EXPECT_EQ(page.controls.front().id, 1012) << id;
    }
}

// A page's widget class of its own for its title takes the template's place and caption.
class TitledPage : public DialogBase {
  public:
    TitledPage() : DialogBase(ServerPageTemplate()) {}

  protected:
    QWidget* CreateCustomControl(const ControlTemplate& control, QWidget* parent) override {
        if (control.id != server_page::kIdTitle) {
            return nullptr;
        }
        auto* title = new QLabel(parent);
        title->setObjectName(QStringLiteral("custom"));
        return title;
    }
};

TEST(DialogBuilder, CustomControlsTakeTheirTemplatePlace) {
    TitledPage page;
    page.Create();
    QWidget* title = page.Item(server_page::kIdTitle);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->objectName(), QStringLiteral("custom"));
    EXPECT_EQ(page.ItemText(server_page::kIdTitle), "Server configuration#1");
    EXPECT_EQ(qobject_cast<QLabel*>(title)->alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(TemplateControls(&page).front(), title);
}

TEST(DialogBuilder, WindowKindsFollowTheDialogStyle) {
    QWidget mainWindow;
    DialogBase page(ServerPageTemplate(), &mainWindow);
    page.Create();
    EXPECT_FALSE(page.isWindow());
    // The main window fits a page into its page area, which differs from the page's own size.
    const QSize own = page.size();
    page.setGeometry(10, 10, own.width() - 17, own.height() - 11);
    EXPECT_EQ(page.size(), QSize(own.width() - 17, own.height() - 11));

    DialogBase main(MainDialogTemplate());
    main.Create();
    EXPECT_EQ(main.windowType(), Qt::Window);
    EXPECT_TRUE(main.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(main.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Tolvar-Control"));
    EXPECT_EQ(main.minimumSize(), main.maximumSize());

    // The stopping dialog has no system menu and so no close box.
    DialogBase stopping(StoppingDialogTemplate());
    EXPECT_EQ(stopping.windowType(), Qt::Dialog);
    EXPECT_FALSE(stopping.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(stopping.windowFlags() & Qt::WindowTitleHint);

    DialogBase seed(SeedServerDialogTemplate());
    seed.Create();
    EXPECT_TRUE(seed.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(seed.isSizeGripEnabled());
    EXPECT_NE(seed.minimumSize(), seed.maximumSize());
}

TEST(DialogBuilder, EditFieldsHonourTheirStyles) {
    DialogBase server(ServerPageTemplate());
    server.Create();
    auto* welcome = server.ItemAs<QPlainTextEdit>(server_page::kIdWelcome);
    ASSERT_NE(welcome, nullptr);
    EXPECT_FALSE(welcome->isReadOnly());
    EXPECT_EQ(welcome->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(welcome->tabChangesFocus());

    auto* port = server.ItemAs<QLineEdit>(server_page::kIdPort);
    ASSERT_NE(port, nullptr);
    ASSERT_NE(port->validator(), nullptr);
    QString digits = QStringLiteral("4661");
    QString letters = QStringLiteral("46a1");
    int position = 0;
    EXPECT_EQ(port->validator()->validate(digits, position), QValidator::Acceptable);
    EXPECT_EQ(port->validator()->validate(letters, position), QValidator::Invalid);
    // Any other one-line field takes letters too.
    const QValidator* nameRules = server.ItemAs<QLineEdit>(server_page::kIdName)->validator();
    EXPECT_TRUE(nameRules == nullptr ||
                nameRules->validate(letters, position) == QValidator::Acceptable);

    DialogBase stats(StatsPageTemplate());
    stats.Create();
    auto* clients = stats.ItemAs<QLineEdit>(stats_page::kIdConnectedClients);
    EXPECT_TRUE(clients->isReadOnly());
    EXPECT_EQ(clients->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(
        stats.ItemAs<QLineEdit>(stats_page::kIdUptime)->alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignHCenter);

    DialogBase advanced(AdvancedPageTemplate());
    advanced.Create();
    auto* processor = advanced.ItemAs<QPlainTextEdit>(advanced_page::kIdProcessorName);
    ASSERT_NE(processor, nullptr);
    EXPECT_TRUE(processor->isReadOnly());

    DialogBase clientsPage(ClientsPageTemplate());
    clientsPage.Create();
    auto* range = clientsPage.ItemAs<QLineEdit>(clients_page::kIdRangeText);
    EXPECT_EQ(range->maxLength(), 20);
    range->setText(QStringLiteral("123456789012345678901234"));
    EXPECT_EQ(clientsPage.ItemText(clients_page::kIdRangeText), "12345678901234567890");
}

TEST(DialogBuilder, ButtonsAndBoxesHonourTheirStyles) {
    DialogBase server(ServerPageTemplate());
    server.Create();
    EXPECT_NE(server.ItemAs<QToolButton>(server_page::kIdDetect), nullptr);
    EXPECT_TRUE(server.ItemAs<QToolButton>(server_page::kIdDetect)->autoRaise());
    EXPECT_FALSE(server.IsItemEnabled(server_page::kIdUpdate));
    EXPECT_NE(server.ItemAs<QCheckBox>(server_page::kIdPublic), nullptr);

    DialogBase send(SendMessageDialogTemplate());
    send.Create();
    EXPECT_TRUE(send.ItemAs<QPushButton>(kIdOk)->isDefault());
    EXPECT_FALSE(send.ItemAs<QPushButton>(kIdCancel)->isDefault());

    DialogBase known(KnownServersPageTemplate());
    known.Create();
    EXPECT_EQ(known.Item(known_servers_page::kIdWorkingOnly)->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(known.Item(known_servers_page::kIdPleaseWait)->isHidden());
    EXPECT_EQ(known.Report(known_servers_page::kIdList)->selectionMode(),
              QAbstractItemView::ExtendedSelection);

    DialogBase clients(ClientsPageTemplate());
    clients.Create();
    EXPECT_EQ(clients.Report(clients_page::kIdList)->selectionMode(),
              QAbstractItemView::SingleSelection);

    DialogBase main(MainDialogTemplate());
    main.Create();
    EXPECT_NE(main.ItemAs<QGroupBox>(main_dialog::kIdPageArea), nullptr);
    EXPECT_FALSE(main.IsItemShown(main_dialog::kIdPageArea));
}

TEST(DialogBuilder, ComboAndListBoxesKeepTheirOrder) {
    DialogBase server(ServerPageTemplate());
    server.Create();
    auto* address = server.ItemAs<QComboBox>(server_page::kIdLocalIp);
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->isEditable());
    server.SetItemText(server_page::kIdLocalIp, "198.51.100.7");
    for (const char* item : {"203.0.113.9", "192.0.2.9", "198.51.100.1"}) {
        server.ComboAdd(server_page::kIdLocalIp, item);
    }
    EXPECT_EQ(server.ComboItem(server_page::kIdLocalIp, 0), "192.0.2.9");
    EXPECT_EQ(server.ComboItem(server_page::kIdLocalIp, 2), "203.0.113.9");
    // Adding items leaves the edit text alone.
    EXPECT_EQ(server.ItemText(server_page::kIdLocalIp), "198.51.100.7");

    for (const char* name : {"eserver-test.exe", "Eserver-b", "eserver-16.41.i686-win32.exe"}) {
        server.ListAdd(server_page::kIdExecutables, name);
    }
    EXPECT_EQ(server.ListItem(server_page::kIdExecutables, 0), "eserver-16.41.i686-win32.exe");
    EXPECT_EQ(server.ListItem(server_page::kIdExecutables, 1), "Eserver-b");
    EXPECT_EQ(server.ListItem(server_page::kIdExecutables, 2), "eserver-test.exe");
    EXPECT_EQ(server.ListSelection(server_page::kIdExecutables), -1);

    DialogBase dialup(DialupDialogTemplate());
    dialup.Create();
    auto* entries = dialup.ItemAs<QComboBox>(dialup_dialog::kIdEntries);
    ASSERT_NE(entries, nullptr);
    EXPECT_FALSE(entries->isEditable());
    EXPECT_EQ(dialup.ComboCount(dialup_dialog::kIdEntries), 1);
    EXPECT_EQ(dialup.ComboItem(dialup_dialog::kIdEntries, 0), "No automatic redial");
    EXPECT_EQ(dialup.ComboSelection(dialup_dialog::kIdEntries), -1);
    // Unsorted: new entries follow the template's item.
    dialup.ComboAdd(dialup_dialog::kIdEntries, "Alpha");
    EXPECT_EQ(dialup.ComboItem(dialup_dialog::kIdEntries, 1), "Alpha");
    EXPECT_EQ(dialup.ComboSelection(dialup_dialog::kIdEntries), -1);
    // Prefix search starts after the item given and comes round to it last.
    EXPECT_EQ(dialup.ComboFindPrefix(dialup_dialog::kIdEntries, 0, "alp"), 1);
    EXPECT_EQ(dialup.ComboFindPrefix(dialup_dialog::kIdEntries, 0, "no AUTO"), 0);
    EXPECT_EQ(dialup.ComboFindPrefix(dialup_dialog::kIdEntries, 0, "Beta"), -1);
}

TEST(DialogBuilder, RadioGroupsAreSeparate) {
    DialogBase advanced(AdvancedPageTemplate());
    advanced.Create();
    using namespace advanced_page;
    EXPECT_EQ(advanced.CheckedRadio(kIdCacheLine32), -1);
    EXPECT_EQ(advanced.CheckedRadio(kIdL1Size16), -1);
    advanced.CheckRadio(kIdCacheLine32, 1);
    advanced.CheckRadio(kIdL1Size16, 3);
    EXPECT_TRUE(advanced.IsChecked(kIdCacheLine64));
    EXPECT_TRUE(advanced.IsChecked(kIdL1Size128));
    EXPECT_EQ(advanced.CheckedRadio(kIdCacheLine32), 1);
    EXPECT_EQ(advanced.CheckedRadio(kIdL1Size16), 3);
    // Within a group one excludes the other; and a group can be cleared again.
    QTest::mouseClick(advanced.ItemAs<QRadioButton>(kIdL1Size32), Qt::LeftButton);
    EXPECT_EQ(advanced.CheckedRadio(kIdL1Size16), 1);
    EXPECT_EQ(advanced.CheckedRadio(kIdCacheLine32), 1);
    advanced.CheckRadio(kIdL1Size16, -1);
    EXPECT_EQ(advanced.CheckedRadio(kIdL1Size16), -1);
}

TEST(ControlText, MultiLineFieldsUseCrLfAndCaptionsRenameTheirFields) {
    DialogBase server(ServerPageTemplate());
    server.Create();
    server.SetItemText(server_page::kIdWelcome, "Hello\r\nWorld\r\n");
    EXPECT_EQ(ToStdString(server.ItemAs<QPlainTextEdit>(server_page::kIdWelcome)->toPlainText()),
              "Hello\nWorld\n");
    EXPECT_EQ(server.ItemText(server_page::kIdWelcome), "Hello\r\nWorld\r\n");

    // A localized caption renames the control and the field it labels.
    server.SetItemText(server_page::kIdStart, "Starten");
    EXPECT_EQ(server.Item(server_page::kIdStart)->accessibleName(), QStringLiteral("Starten"));
    server.SetItemText(server_page::kIdDescriptionLabel, "Beschreibung");
    EXPECT_EQ(server.Item(server_page::kIdDescription)->accessibleName(),
              QStringLiteral("Beschreibung"));
    // Contents of a field never rename it.
    server.SetItemText(server_page::kIdDescription, "a server#1");
    EXPECT_EQ(server.Item(server_page::kIdDescription)->accessibleName(),
              QStringLiteral("Beschreibung"));

    // A drop-down list shows only its own items; lists have no text.
    DialogBase dialup(DialupDialogTemplate());
    dialup.Create();
    dialup.SetItemText(dialup_dialog::kIdEntries, "Unknown");
    EXPECT_EQ(dialup.ComboSelection(dialup_dialog::kIdEntries), -1);
    dialup.SetItemText(dialup_dialog::kIdEntries, "No automatic redial");
    EXPECT_EQ(dialup.ComboSelection(dialup_dialog::kIdEntries), 0);
    EXPECT_EQ(dialup.ItemText(dialup_dialog::kIdEntries), "No automatic redial");
    EXPECT_EQ(server.ItemText(server_page::kIdExecutables), "");
}

TEST(TemplateControls, OrderSurvivesRaisingAControl) {
    DialogBase clients(ClientsPageTemplate());
    clients.Create();
    clients.Item(clients_page::kIdTitle)->raise();
    const std::vector<QWidget*> controls = TemplateControls(&clients);
    ASSERT_FALSE(controls.empty());
    EXPECT_EQ(ControlId(controls.front()), clients_page::kIdTitle);
    EXPECT_EQ(ControlId(controls.back()), clients_page::kIdAnswerCut);
    EXPECT_FALSE(ControlId(&clients));
    EXPECT_EQ(FindControl(&clients, 4711), nullptr);
}

}  // namespace
}  // namespace tolvar
