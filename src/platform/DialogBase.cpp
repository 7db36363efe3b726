#include "platform/DialogBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEventLoop>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimerEvent>
#include <QToolButton>
#include <algorithm>

#include "platform/ControlFit.h"
#include "platform/ControlText.h"
#include "platform/DialogBuilder.h"
#include "platform/ListControls.h"
#include "platform/ReportList.h"
#include "platform/ScopedCount.h"
#include "platform/TemplateControls.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

// The shortest period of a window timer; a zero period would fire on every idle moment.
constexpr int kMinimumTimerMs = 10;

bool IsEnterKey(const QKeyEvent* key) {
    const bool plain = key->modifiers() == Qt::NoModifier ||
                       (key->modifiers() == Qt::KeypadModifier && key->key() == Qt::Key_Enter);
    return plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

bool IsPressable(const QWidget* widget) {
    return widget != nullptr && widget->isEnabled() && widget->isVisible() &&
           (qobject_cast<const QPushButton*>(widget) != nullptr ||
            qobject_cast<const QToolButton*>(widget) != nullptr);
}

}  // namespace

DialogBase::DialogBase(const DialogTemplate& dialog, QWidget* parent)
    : QDialog(parent), template_(dialog) {
    // Set after construction: QDialog turns every window type it is given into a dialog.
    setWindowFlags(WindowFlagsFor(dialog));
}

DialogBase::~DialogBase() {
    // A dialog destroyed inside its own run must not leave the run waiting for it.
    if (modalLoop_ != nullptr) {
        modalLoop_->exit(0);
    }
}

void DialogBase::Create() {
    if (created_) {
        return;
    }
    created_ = true;
    ApplyDialogFrame(this, template_);
    setSizeGripEnabled((template_.style & dialog_style::kResizable) != 0);
    controls_ =
        BuildControls(this, template_, [this](const ControlTemplate& control, QWidget* parent) {
            return CreateCustomControl(control, parent);
        });
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const int id = template_.controls[i].id;
        byId_.emplace(id, controls_[i]);
        Connect(controls_[i], id);
    }
    OnInitDialog();
    // Initialisation may have given controls other fonts or captions.
    FitControls(this);
}

int DialogBase::DoModal() {
    Create();
    if (modalLoop_ != nullptr) {
        return -1;
    }
    // Our own loop instead of exec(): QDialog ends exec() whenever the dialog is hidden, and the
    // main window hides itself into the notification area while it runs.
    const bool wasModal = testAttribute(Qt::WA_ShowModal);
    setAttribute(Qt::WA_ShowModal, true);
    setResult(0);
    show();
    QEventLoop loop;
    modalLoop_ = &loop;
    const QPointer<DialogBase> alive(this);
    loop.exec(QEventLoop::DialogExec);
    if (!alive) {
        return 0;
    }
    modalLoop_ = nullptr;
    setAttribute(Qt::WA_ShowModal, wasModal);
    // Without a window manager nothing gives the owner the keyboard back, and key presses and
    // close requests for the active window would go nowhere.
    QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner != nullptr && owner->isVisible() && QApplication::activeWindow() == nullptr) {
        owner->activateWindow();
    }
    return result();
}

void DialogBase::EndDialog(int result) {
    QDialog::done(result);
    if (modalLoop_ != nullptr) {
        modalLoop_->exit(result);
    }
}

void DialogBase::Connect(QWidget* control, int id) {
    control->installEventFilter(this);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        connect(button, &QAbstractButton::clicked, this,
                [this, id] { Dispatch(ControlEvent::kClicked, id, 0); });
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        connect(list, &QListWidget::itemSelectionChanged, this, [this, id] {
            if (programChange_ == 0) {
                Dispatch(ControlEvent::kSelectionChanged, id, 0);
            }
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // Only the operator's choice activates an item.
        connect(combo, &QComboBox::activated, this,
                [this, id](int) { Dispatch(ControlEvent::kSelectionChanged, id, 0); });
    } else if (auto* report = qobject_cast<ReportList*>(control)) {
        connect(report->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, id] { Dispatch(ControlEvent::kSelectionChanged, id, 0); });
        connect(report, &ReportList::ColumnClicked, this,
                [this, id](int column) { Dispatch(ControlEvent::kColumnClicked, id, column); });
    }
}

void DialogBase::Dispatch(ControlEvent event, int id, int argument) {
    if (events_.Dispatch(event, id, argument) || event != ControlEvent::kClicked) {
        return;
    }
    if (id == kIdOk) {
        OnOk();
    } else if (id == kIdCancel) {
        OnCancel();
    }
}

bool DialogBase::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus that leaves the window, or goes to a pop-up of the control itself, stays with
        // the control as far as the dialog is concerned.
        const bool leavesWindow =
            reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        const std::optional<int> id = ControlId(qobject_cast<QWidget*>(watched));
        if (id && !leavesWindow && focusFromProgram_ == 0) {
            // Queued: the handler may open a message box, which must not start inside the
            // focus change that is still going on.
            const int control = *id;
            QMetaObject::invokeMethod(
                this, [this, control] { Dispatch(ControlEvent::kFocusLost, control, 0); },
                Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit*>(watched) &&
               !WantsReturn(qobject_cast<QWidget*>(watched)) &&
               IsEnterKey(static_cast<QKeyEvent*>(event))) {
        PressEnter();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void DialogBase::keyPressEvent(QKeyEvent* event) {
    if (IsEnterKey(event)) {
        PressEnter();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        OnCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DialogBase::PressEnter() {
    // The focused push button, else the default button, else OK without a button.
    QWidget* focused = QApplication::focusWidget();
    if (IsPressable(focused) &&
        std::find(controls_.begin(), controls_.end(), focused) != controls_.end()) {
        qobject_cast<QAbstractButton*>(focused)->click();
        return;
    }
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if ((template_.controls[i].style & style::kDefaultButton) != 0 &&
            IsPressable(controls_[i])) {
            qobject_cast<QAbstractButton*>(controls_[i])->click();
            return;
        }
    }
    OnOk();
}

void DialogBase::accept() {
    OnOk();
}

void DialogBase::reject() {
    OnCancel();
}

void DialogBase::OnInitDialog() {
    UpdateData(false);
}

bool DialogBase::DoDataExchange(bool) {
    return true;
}

void DialogBase::OnOk() {
    if ((template_.style & dialog_style::kChild) != 0) {
        return;
    }
    if (UpdateData(true)) {
        EndDialog(kIdOk);
    }
}

void DialogBase::OnCancel() {
    if ((template_.style & dialog_style::kChild) != 0) {
        return;
    }
    EndDialog(kIdCancel);
}

void DialogBase::OnTimer(int id) {
    events_.Dispatch(ControlEvent::kTimer, id, id);
}

QWidget* DialogBase::CreateCustomControl(const ControlTemplate&, QWidget*) {
    return nullptr;
}

bool DialogBase::UpdateData(bool save) {
    return DoDataExchange(save);
}

QWidget* DialogBase::Item(int id) const {
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

std::string DialogBase::ItemText(int id) const {
    const QWidget* control = Item(id);
    return control == nullptr ? std::string() : ControlText(control);
}

void DialogBase::SetItemText(int id, const std::string& text) {
    if (QWidget* control = Item(id)) {
        SetControlText(control, text);
    }
}

void DialogBase::EnableItem(int id, bool on) {
    if (QWidget* control = Item(id)) {
        control->setEnabled(on);
    }
}

bool DialogBase::IsItemEnabled(int id) const {
    const QWidget* control = Item(id);
    return control != nullptr && control->isEnabled();
}

void DialogBase::ShowItem(int id, bool on) {
    if (QWidget* control = Item(id)) {
        control->setVisible(on);
    }
}

bool DialogBase::IsItemShown(int id) const {
    const QWidget* control = Item(id);
    return control != nullptr && !control->isHidden();
}

void DialogBase::FocusItem(int id) {
    QWidget* control = Item(id);
    if (control == nullptr) {
        return;
    }
    {
        const ScopedCount fromProgram(focusFromProgram_);
        control->setFocus(Qt::OtherFocusReason);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();
    } else if (auto* multiLine = qobject_cast<QPlainTextEdit*>(control)) {
        multiLine->selectAll();
    }
}

bool DialogBase::IsChecked(int id) const {
    const auto* button = ItemAs<QAbstractButton>(id);
    return button != nullptr && button->isChecked();
}

void DialogBase::SetChecked(int id, bool on) {
    if (auto* button = ItemAs<QAbstractButton>(id)) {
        button->setChecked(on);
    }
}

QButtonGroup* DialogBase::RadioGroup(int firstId) const {
    const auto* button = ItemAs<QAbstractButton>(firstId);
    return button == nullptr ? nullptr : button->group();
}

int DialogBase::CheckedRadio(int firstId) const {
    const QButtonGroup* group = RadioGroup(firstId);
    return group == nullptr ? -1 : group->checkedId();
}

void DialogBase::CheckRadio(int firstId, int index) {
    QButtonGroup* group = RadioGroup(firstId);
    if (group == nullptr) {
        return;
    }
    // An exclusive group never lets go of its last checked button by itself.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) {
        button->setChecked(group->id(button) == index);
    }
    group->setExclusive(true);
}

int DialogBase::ComboAdd(int id, const std::string& text) {
    auto* combo = ItemAs<QComboBox>(id);
    return combo == nullptr ? -1 : AddComboItem(combo, text);
}

int DialogBase::ComboCount(int id) const {
    const auto* combo = ItemAs<QComboBox>(id);
    return combo == nullptr ? 0 : combo->count();
}

std::string DialogBase::ComboItem(int id, int index) const {
    const auto* combo = ItemAs<QComboBox>(id);
    return combo == nullptr ? std::string() : ToStdString(combo->itemText(index));
}

int DialogBase::ComboSelection(int id) const {
    const auto* combo = ItemAs<QComboBox>(id);
    return combo == nullptr ? -1 : combo->currentIndex();
}

void DialogBase::ComboSelect(int id, int index) {
    if (auto* combo = ItemAs<QComboBox>(id)) {
        combo->setCurrentIndex(index < combo->count() ? index : -1);
    }
}

int DialogBase::ComboFindPrefix(int id, int after, const std::string& prefix) const {
    const auto* combo = ItemAs<QComboBox>(id);
    return combo == nullptr ? -1 : FindComboPrefix(combo, after, prefix);
}

void DialogBase::ComboClear(int id) {
    if (auto* combo = ItemAs<QComboBox>(id)) {
        const QString editText = combo->currentText();
        combo->clear();
        if (combo->isEditable()) {
            combo->setEditText(editText);
        }
    }
}

int DialogBase::ListAdd(int id, const std::string& text) {
    auto* list = ItemAs<QListWidget>(id);
    if (list == nullptr) {
        return -1;
    }
    const ScopedCount fromProgram(programChange_);
    return AddListItem(list, text);
}

int DialogBase::ListCount(int id) const {
    const auto* list = ItemAs<QListWidget>(id);
    return list == nullptr ? 0 : list->count();
}

std::string DialogBase::ListItem(int id, int index) const {
    const auto* list = ItemAs<QListWidget>(id);
    if (list == nullptr || list->item(index) == nullptr) {
        return std::string();
    }
    return ToStdString(list->item(index)->text());
}

int DialogBase::ListSelection(int id) const {
    const auto* list = ItemAs<QListWidget>(id);
    if (list == nullptr) {
        return -1;
    }
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

void DialogBase::ListSelect(int id, int index) {
    auto* list = ItemAs<QListWidget>(id);
    if (list == nullptr) {
        return;
    }
    const ScopedCount fromProgram(programChange_);
    if (index >= 0 && index < list->count()) {
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else {
        list->clearSelection();
    }
}

int DialogBase::ListFindPrefix(int id, int after, const std::string& prefix) const {
    const auto* list = ItemAs<QListWidget>(id);
    return list == nullptr ? -1 : FindListPrefix(list, after, prefix);
}

void DialogBase::ListClear(int id) {
    if (auto* list = ItemAs<QListWidget>(id)) {
        const ScopedCount fromProgram(programChange_);
        list->clear();
    }
}

ReportList* DialogBase::Report(int id) const {
    return ItemAs<ReportList>(id);
}

void DialogBase::SetTimer(int id, int milliseconds) {
    KillTimer(id);
    // Precise: a window timer may come late, never early.
    timers_[id] = startTimer(std::max(milliseconds, kMinimumTimerMs), Qt::PreciseTimer);
}

void DialogBase::KillTimer(int id) {
    const auto found = timers_.find(id);
    if (found != timers_.end()) {
        killTimer(found->second);
        timers_.erase(found);
    }
}

bool DialogBase::IsTimerSet(int id) const {
    return timers_.count(id) != 0;
}

void DialogBase::timerEvent(QTimerEvent* event) {
    for (const auto& [id, qtId] : timers_) {
        if (qtId == event->timerId()) {
            OnTimer(id);
            return;
        }
    }
    QDialog::timerEvent(event);
}

}  // namespace tolvar
