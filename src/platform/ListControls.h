#pragma once

#include <string>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace tolvar {

// Sorted list and combo boxes insert each new item at its place in the order of the texts,
// letters compared without regard to case; unsorted ones append it.
void MarkSorted(QWidget* box, bool sorted);
bool IsSorted(const QWidget* box);

// Adds an item and returns its index.
int AddComboItem(QComboBox* combo, const std::string& text);
int AddListItem(QListWidget* list, const std::string& text);

// The index of the first item after `after` whose text begins with `prefix` (letters compared
// without regard to case), going round to the start and ending with `after` itself; -1 when
// no item fits. With `after` -1 the search starts at the first item.
int FindComboPrefix(const QComboBox* combo, int after, const std::string& prefix);
int FindListPrefix(const QListWidget* list, int after, const std::string& prefix);

// Multi-line edit fields where Enter starts a new line; in the others Enter is the dialog's.
void MarkWantReturn(QPlainTextEdit* edit, bool wantReturn);
bool WantsReturn(const QWidget* edit);

}  // namespace tolvar
