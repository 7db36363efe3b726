#include "platform/ListControls.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVariant>
#include <functional>

#include "system/QtText.h"

namespace tolvar {
namespace {

constexpr char kSortedProperty[] = "tolvarSorted";
constexpr char kWantReturnProperty[] = "tolvarWantReturn";

// Index at which a sorted box inserts `text`: after every item that is not greater, so equal
// texts keep the order in which they came.
int SortedPosition(int count, const std::function<QString(int)>& itemText, const QString& text) {
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (QString::compare(itemText(middle), text, Qt::CaseInsensitive) <= 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

int FindPrefix(int count, const std::function<QString(int)>& itemText, int after,
               const std::string& prefix) {
    if (count <= 0) {
        return -1;
    }
    const QString wanted = ToQString(prefix);
    const int start = after < 0 || after >= count ? count - 1 : after;
    for (int step = 1; step <= count; ++step) {
        const int index = (start + step) % count;
        if (itemText(index).startsWith(wanted, Qt::CaseInsensitive)) {
            return index;
        }
    }
    return -1;
}

}  // namespace

void MarkSorted(QWidget* box, bool sorted) {
    box->setProperty(kSortedProperty, sorted);
}

bool IsSorted(const QWidget* box) {
    return box->property(kSortedProperty).toBool();
}

int AddComboItem(QComboBox* combo, const std::string& text) {
    const QString item = ToQString(text);
    int index = combo->count();
    if (IsSorted(combo)) {
        index = SortedPosition(
            combo->count(), [combo](int i) { return combo->itemText(i); }, item);
    }
    // A new item never selects itself, not even the first one, and never changes the text of
    // the edit field.
    const int current = combo->currentIndex();
    const QString editText = combo->currentText();
    combo->insertItem(index, item);
    if (current < 0) {
        combo->setCurrentIndex(-1);
    }
    if (combo->isEditable()) {
        combo->setEditText(editText);
    }
    return index;
}

int AddListItem(QListWidget* list, const std::string& text) {
    const QString item = ToQString(text);
    int index = list->count();
    if (IsSorted(list)) {
        index = SortedPosition(
            list->count(), [list](int i) { return list->item(i)->text(); }, item);
    }
    list->insertItem(index, item);
    return index;
}

int FindComboPrefix(const QComboBox* combo, int after, const std::string& prefix) {
    return FindPrefix(
        combo->count(), [combo](int i) { return combo->itemText(i); }, after, prefix);
}

int FindListPrefix(const QListWidget* list, int after, const std::string& prefix) {
    return FindPrefix(
        list->count(), [list](int i) { return list->item(i)->text(); }, after, prefix);
}

void MarkWantReturn(QPlainTextEdit* edit, bool wantReturn) {
    edit->setProperty(kWantReturnProperty, wantReturn);
}

bool WantsReturn(const QWidget* edit) {
    return edit->property(kWantReturnProperty).toBool();
}

}  // namespace tolvar
