#include "platform/DialogBuilder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/CaptionText.h"
#include "platform/ComboAccessible.h"
#include "platform/ControlFit.h"
#include "platform/ControlText.h"
#include "platform/DialogMetrics.h"
#include "platform/GroupFrame.h"
#include "platform/HoverButton.h"
#include "platform/ListControls.h"
#include "platform/OneLineValidator.h"
#include "platform/ReportList.h"
#include "platform/TemplateControls.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

// The most dialog units a text of one line is given.
constexpr int kOneLineHeight = 10;

bool Has(const ControlTemplate& control, std::uint32_t flag) {
    return (control.style & flag) != 0;
}

bool IsField(ControlKind kind) {
    return kind == ControlKind::kEdit || kind == ControlKind::kComboBox ||
           kind == ControlKind::kListBox || kind == ControlKind::kReportList;
}

bool HasCaption(ControlKind kind) {
    return kind == ControlKind::kText || kind == ControlKind::kGroupBox ||
           kind == ControlKind::kPushButton || kind == ControlKind::kCheckBox ||
           kind == ControlKind::kRadioButton;
}

Qt::Alignment HorizontalAlignment(const ControlTemplate& control) {
    if (Has(control, style::kCentre)) {
        return Qt::AlignHCenter;
    }
    if (Has(control, style::kRight)) {
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

QWidget* MakeEdit(const ControlTemplate& control, QWidget* parent) {
    if (Has(control, style::kMultiLine)) {
        auto* edit = new QPlainTextEdit(parent);
        // Tab moves on to the next control, as everywhere else in a dialog.
        edit->setTabChangesFocus(true);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setReadOnly(Has(control, style::kReadOnly));
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(
            Has(control, style::kVerticalScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(Has(control, style::kReadOnly));
    edit->setAlignment(HorizontalAlignment(control) | Qt::AlignVCenter);
    edit->setValidator(new OneLineValidator(Has(control, style::kDigitsOnly), edit));
    if (control.textLimit > 0) {
        edit->setMaxLength(control.textLimit);
    }
    return edit;
}

QWidget* MakeStandard(const ControlTemplate& control, QWidget* parent) {
    switch (control.kind) {
        case ControlKind::kText:
        case ControlKind::kPicture: {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);
            return label;
        }
        case ControlKind::kGroupBox:
            return new GroupFrame(parent);
        case ControlKind::kPushButton: {
            if (Has(control, style::kHover)) {
                return new HoverButton(parent);
            }
            auto* button = new QPushButton(parent);
            // Enter is the dialog's business: it presses the focused or the default button.
            button->setAutoDefault(false);
            button->setDefault(Has(control, style::kDefaultButton));
            return button;
        }
        case ControlKind::kCheckBox: {
            auto* box = new QCheckBox(parent);
            if (Has(control, style::kTextLeft)) {
                box->setLayoutDirection(Qt::RightToLeft);
            }
            return box;
        }
        case ControlKind::kRadioButton:
            return new QRadioButton(parent);
        case ControlKind::kEdit:
            return MakeEdit(control, parent);
        case ControlKind::kComboBox: {
            auto* combo = new QComboBox(parent);
            if (!Has(control, style::kDropDownList)) {
                combo->setEditable(true);
                // Typing edits the text only; it neither adds items nor completes from them.
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->setCompleter(nullptr);
                combo->setValidator(new OneLineValidator(false, combo));
            }
            return combo;
        }
        case ControlKind::kListBox: {
            auto* list = new QListWidget(parent);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            return list;
        }
        case ControlKind::kReportList: {
            auto* list = new ReportList(parent);
            list->SetSingleSelection(Has(control, style::kSingleSelection));
            return list;
        }
    }
    return new QWidget(parent);
}

// Settings that depend on the widget's class, so that a window's own control classes get them
// as well when they derive from the standard ones.
void Configure(QWidget* widget, const ControlTemplate& control) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setAlignment(control.kind == ControlKind::kPicture
                                ? Qt::AlignCenter
                                : HorizontalAlignment(control) | Qt::AlignTop);
        // Texts of several lines wrap at word boundaries; a one-line text that is a little too
        // long for its place loses its last pixels rather than its last words.
        label->setWordWrap(control.kind == ControlKind::kText && control.height > kOneLineHeight);
        if (Has(control, style::kNotice)) {
            // A notice stands over other controls, so it needs a background of its own.
            label->setAutoFillBackground(true);
            label->setBackgroundRole(QPalette::ToolTipBase);
            label->setForegroundRole(QPalette::ToolTipText);
            label->setFrameShape(QFrame::StyledPanel);
            label->setIndent(4);
        }
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        MarkSorted(combo, Has(control, style::kSorted));
        for (std::string_view item : control.items) {
            AddComboItem(combo, std::string(item));
        }
        combo->setCurrentIndex(-1);
    }
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        MarkSorted(list, Has(control, style::kSorted));
        for (std::string_view item : control.items) {
            AddListItem(list, std::string(item));
        }
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        MarkWantReturn(edit, Has(control, style::kWantReturn));
    }
}

void Place(QWidget* widget, const ControlTemplate& control, const DialogUnits& units) {
    const PixelRect rect = units.ToPixels(control.x, control.y, control.width, control.height);
    int height = rect.height;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The template height of a combo box includes its open list; the closed box takes the
        // height its font needs, and the list shows as many items as fit below it.
        height = std::min(rect.height, combo->sizeHint().height());
        const int itemHeight = combo->fontMetrics().height() + 2;
        combo->setMaxVisibleItems(std::max(1, (rect.height - height) / itemHeight));
    }
    widget->setGeometry(rect.x, rect.y, rect.width, height);
    RememberTemplatePlace(widget);
}

void JoinRadioGroup(QAbstractButton* radio, bool groupStart, QButtonGroup*& group,
                    QWidget* window) {
    if (group == nullptr || groupStart) {
        group = new QButtonGroup(window);
        group->setExclusive(true);
    }
    group->addButton(radio, static_cast<int>(group->buttons().size()));
}

void ConnectLabels(const DialogTemplate& dialog, const std::vector<QWidget*>& controls) {
    const auto& items = dialog.controls;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!Has(items[i], style::kLabel)) {
            continue;
        }
        // A run of labels describes the first control after it; the first of the run names it.
        std::size_t target = i;
        while (target < items.size() && Has(items[target], style::kLabel)) {
            ++target;
        }
        if (target == items.size()) {
            continue;
        }
        auto* label = qobject_cast<QLabel*>(controls[i]);
        if (label == nullptr) {
            continue;
        }
        label->setBuddy(controls[target]);
        const bool firstOfRun = i == 0 || !Has(items[i - 1], style::kLabel);
        if (firstOfRun && items[target].name.empty() && IsField(items[target].kind)) {
            NameBuddyFromLabel(label);
            NameControl(controls[target], ToStdString(label->accessibleName()));
        }
    }
}

void ChainTabOrder(const std::vector<QWidget*>& controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if ((control->focusPolicy() & Qt::TabFocus) == 0) {
            continue;
        }
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, control);
        }
        previous = control;
    }
}

}  // namespace

Qt::WindowFlags WindowFlagsFor(const DialogTemplate& dialog) {
    using namespace dialog_style;
    if ((dialog.style & kChild) != 0) {
        return Qt::Widget;
    }
    // A window with a minimize box is a main window: the desktop gives dialogs no such box.
    Qt::WindowFlags flags = (dialog.style & kMinimizeBox) != 0 ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint;
    if ((dialog.style & kCaption) != 0) {
        flags |= Qt::WindowTitleHint;
    }
    if ((dialog.style & kSystemMenu) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if ((dialog.style & kMinimizeBox) != 0) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if ((dialog.style & kMaximizeBox) != 0) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

void ApplyDialogFrame(QWidget* window, const DialogTemplate& dialog) {
    const DialogUnits units = DialogUnitsFor(window->font());
    const PixelRect client = units.ToPixels(0, 0, dialog.width, dialog.height);
    // A page is placed and sized by the window that holds it; only a fixed-frame window of its
    // own keeps the size of its template.
    const bool fixed = (dialog.style & (dialog_style::kResizable | dialog_style::kChild)) == 0;
    if (fixed) {
        window->setFixedSize(client.width, client.height);
    } else {
        window->resize(client.width, client.height);
    }
    if ((dialog.style & dialog_style::kChild) == 0) {
        window->setWindowTitle(ToQString(dialog.caption));
    }
}

std::vector<QWidget*> BuildControls(QWidget* window, const DialogTemplate& dialog,
                                    const CustomControlFactory& custom) {
    // Before the first combo box exists, so that none is ever seen with Qt's own view.
    ComboAccessible::Install();
    const DialogUnits units = DialogUnitsFor(window->font());
    std::vector<QWidget*> controls;
    controls.reserve(dialog.controls.size());
    QButtonGroup* radioGroup = nullptr;
    int index = 0;
    for (const ControlTemplate& control : dialog.controls) {
        QWidget* widget = custom ? custom(control, window) : nullptr;
        if (widget == nullptr) {
            widget = MakeStandard(control, window);
        }
        MarkTemplateControl(widget, control.id, index++);
        if (widget->objectName().isEmpty()) {
            widget->setObjectName(QStringLiteral("control%1").arg(control.id));
        }
        Configure(widget, control);
        Place(widget, control, units);

        if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            JoinRadioGroup(radio, Has(control, style::kGroupStart), radioGroup, window);
        } else {
            radioGroup = nullptr;
        }

        if (!control.name.empty()) {
            NameControl(widget, std::string(control.name));
        } else if (HasCaption(control.kind)) {
            NameFromCaption(widget);
        }
        if (!control.caption.empty() || HasCaption(control.kind)) {
            SetControlText(widget, std::string(control.caption));
        }
        if (Has(control, style::kDisabled)) {
            widget->setEnabled(false);
        }
        if (Has(control, style::kHidden)) {
            widget->hide();
        }
        controls.push_back(widget);
    }
    ConnectLabels(dialog, controls);
    ChainTabOrder(controls);
    StartFitting(window);
    return controls;
}

}  // namespace tolvar
