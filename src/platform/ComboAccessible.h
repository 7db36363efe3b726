#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace tolvar {

// What assistive technology sees of a combo box: the name of the field, from its label or its
// template, and the text it shows as its value and as its read-only text, which is what AT-SPI
// passes on of a combo box (a drop-down list has no edit part that could hold it). Qt's own view
// of a combo box on Linux reports the shown text as the name, so a screen reader would call the
// Local IP box by whatever address it holds; this view keeps its drop-down list and edit part as
// children.
class ComboAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ComboAccessible(QComboBox* combo);

    // Makes every combo box that nothing has asked about yet use this view; call it before the
    // first combo box is made. Calling it again does nothing.
    static void Install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The shown text, read-only.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

  private:
    QComboBox* Combo() const;
    // The drop-down list first, then the edit part when there is one.
    QList<QObject*> Parts() const;
};

}  // namespace tolvar
