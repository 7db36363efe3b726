#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace tolvar {

// What assistive technology sees of a combo box: the name of the field, from its label or its
// template, and the text it shows as its value. Qt's own view of a combo box on Linux reports
// the shown text as the name, so a screen reader would call the Local IP box by whatever
// address it holds; this view keeps its drop-down list and edit part as children.
class ComboAccessible : public QAccessibleWidget {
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

  private:
    QComboBox* Combo() const;
    // The drop-down list first, then the edit part when there is one.
    QList<QObject*> Parts() const;
};

}  // namespace tolvar
