#include "platform/ComboAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

namespace tolvar {
namespace {

QAccessibleInterface* CreateComboAccessible(const QString&, QObject* object) {
    auto* combo = qobject_cast<QComboBox*>(object);
    return combo == nullptr ? nullptr : new ComboAccessible(combo);
}

}  // namespace

ComboAccessible::ComboAccessible(QComboBox* combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox) {}

void ComboAccessible::Install() {
    // Factories installed last are asked first, so this one comes before Qt's own.
    [[maybe_unused]] static const bool installed =
        (QAccessible::installFactory(&CreateComboAccessible), true);
}

QComboBox* ComboAccessible::Combo() const {
    return static_cast<QComboBox*>(widget());
}

QList<QObject*> ComboAccessible::Parts() const {
    QList<QObject*> parts{Combo()->view()};
    if (QLineEdit* edit = Combo()->lineEdit()) {
        parts.append(edit);
    }
    return parts;
}

int ComboAccessible::childCount() const {
    return static_cast<int>(Parts().size());
}

QAccessibleInterface* ComboAccessible::child(int index) const {
    const QList<QObject*> parts = Parts();
    if (index < 0 || index >= parts.size()) {
        return nullptr;
    }
    return QAccessible::queryAccessibleInterface(parts[index]);
}

int ComboAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child == nullptr ? -1 : static_cast<int>(Parts().indexOf(child->object()));
}

QString ComboAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) {
        return Combo()->currentText();
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State ComboAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = Combo()->view()->isVisible();
    state.editable = Combo()->isEditable();
    return state;
}

QStringList ComboAccessible::actionNames() const {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void ComboAccessible::doAction(const QString& actionName) {
    if (actionName != showMenuAction() && actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
    } else if (Combo()->view()->isVisible()) {
        Combo()->hidePopup();
    } else {
        Combo()->showPopup();
    }
}

void* ComboAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString ComboAccessible::text(int startOffset, int endOffset) const {
    const QString shown = Combo()->currentText();
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, shown.size());
    const qsizetype end =
        endOffset < 0 ? shown.size() : std::clamp<qsizetype>(endOffset, 0, shown.size());
    return end > start ? shown.mid(start, end - start) : QString();
}

int ComboAccessible::characterCount() const {
    return static_cast<int>(Combo()->currentText().size());
}

void ComboAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString ComboAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = offset;
    *endOffset = offset;
    return QString();
}

}  // namespace tolvar
