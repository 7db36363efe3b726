#pragma once

#include <QDialog>
#include <map>
#include <string>
#include <vector>

#include "platform/DialogTemplate.h"
#include "platform/EventTable.h"
#include "platform/FitState.h"

class QButtonGroup;
class QEventLoop;

namespace tolvar {

class ReportList;

// The base of every page and dialog: a window built from its template, its controls by id,
// its event table, its window timers, and its data exchange. `Create` builds the controls and
// runs `OnInitDialog`; `DoModal` does that too and then runs the dialog until `EndDialog`.
class DialogBase : public QDialog {
    Q_OBJECT

  public:
    explicit DialogBase(const DialogTemplate& dialog, QWidget* parent = nullptr);
    ~DialogBase() override;

    // Builds the controls (once) and initialises the dialog.
    void Create();
    // Runs the dialog modally until EndDialog, and returns the result given to it (kIdOk,
    // kIdCancel, ...). Hiding the dialog does not end the run, so a window may wait hidden in
    // the notification area. A second call while the dialog runs returns -1 at once.
    int DoModal();
    // Hides the dialog with that result and ends its modal run, if it has one.
    void EndDialog(int result);

    const DialogTemplate& Template() const { return template_; }
    int DialogId() const { return template_.id; }
    bool IsCreated() const { return created_; }

    // Controls by id. Unknown ids give null, empty texts and no effect.
    QWidget* Item(int id) const;
    template <class Widget>
    Widget* ItemAs(int id) const {
        return qobject_cast<Widget*>(Item(id));
    }
    std::string ItemText(int id) const;
    void SetItemText(int id, const std::string& text);
    void EnableItem(int id, bool on);
    bool IsItemEnabled(int id) const;
    void ShowItem(int id, bool on);
    bool IsItemShown(int id) const;
    // Gives the keyboard focus to the control without reporting a focus loss of the control
    // that had it; an edit field's text is selected, ready to be typed over.
    void FocusItem(int id);

    // Check boxes.
    bool IsChecked(int id) const;
    void SetChecked(int id, bool on);
    // Radio groups, named by their first button: the index of the checked button, -1 for none.
    int CheckedRadio(int firstId) const;
    void CheckRadio(int firstId, int index);

    // Combo boxes. Changing the selection from the program reports no selection change.
    int ComboAdd(int id, const std::string& text);
    int ComboCount(int id) const;
    std::string ComboItem(int id, int index) const;
    int ComboSelection(int id) const;
    void ComboSelect(int id, int index);
    int ComboFindPrefix(int id, int after, const std::string& prefix) const;
    void ComboClear(int id);

    // List boxes, likewise.
    int ListAdd(int id, const std::string& text);
    int ListCount(int id) const;
    std::string ListItem(int id, int index) const;
    int ListSelection(int id) const;
    void ListSelect(int id, int index);
    int ListFindPrefix(int id, int after, const std::string& prefix) const;
    void ListClear(int id);

    // Report lists. Unlike list and combo boxes they report every change of their selection,
    // also one the program makes.
    ReportList* Report(int id) const;

    // Window timers by id: setting an id that runs restarts it with the new period.
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool IsTimerSet(int id) const;

    // Moves the members into the controls (false) or the controls into the members (true).
    bool UpdateData(bool save);

    // What caption fitting keeps for the dialog and its controls (see ControlFit.h).
    FitState& Fitting() { return fitting_; }

  protected:
    // The dialog's own initialisation, after its controls exist. The default moves the members
    // into the controls.
    virtual void OnInitDialog();
    // Lists the dialog's controls with its members in exchange order (see DataExchange);
    // returns false when a control's contents were refused.
    virtual bool DoDataExchange(bool save);
    // Enter (or the OK button) and Escape (or the Cancel button, or the close box). A page
    // ignores both; a dialog ends with OK after its members took the controls, or with Cancel.
    virtual void OnOk();
    virtual void OnCancel();
    // A window timer fired; the default runs its handler of the event table.
    virtual void OnTimer(int id);
    // The widget of a control of a class of the dialog's own, or null for the standard one.
    virtual QWidget* CreateCustomControl(const ControlTemplate& control, QWidget* parent);

    // The dialog's event table, declared by its constructor.
    EventTable& Events() { return events_; }

    void accept() override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Connect(QWidget* control, int id);
    void Dispatch(ControlEvent event, int id, int argument);
    void PressEnter();
    QButtonGroup* RadioGroup(int firstId) const;

    const DialogTemplate& template_;
    EventTable events_;
    std::vector<QWidget*> controls_;
    std::map<int, QWidget*> byId_;
    std::map<int, int> timers_;  // our timer id -> Qt's
    QEventLoop* modalLoop_ = nullptr;
    bool created_ = false;
    FitState fitting_;
    int programChange_ = 0;     // selection changes made by the program are no events
    int focusFromProgram_ = 0;  // nor is the focus loss that FocusItem causes
};

}  // namespace tolvar
