#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/SettingsStore.h"
#include "console/ReceiverHandle.h"
#include "control/ServerMessages.h"
#include "platform/DialogBase.h"
#include "shell/PageContext.h"

namespace tolvar {

// The base of the pages of the main window: a child window built from its template with a
// large two-colour title (control 1012), localized captions, and the show and hide operations
// that tell the page first. Enter and Escape in a page change nothing. A page is also the
// receiver of the answers to the commands it sends.
class PageBase : public DialogBase, public OutputReceiver {
    Q_OBJECT

  public:
    static constexpr int kIdTitle = 1012;

    PageBase(const DialogTemplate& dialog, const PageContext& context, QWidget* parent = nullptr);

    // The page is about to be shown: a page loads its values here.
    virtual void OnPageShown() = 0;
    // The page is about to be hidden: a page writes its values back here.
    virtual void OnPageHidden() = 0;

    // OnPageShown, then enabled and visible.
    void ShowPage();
    // OnPageHidden, then disabled and hidden.
    void HidePage();

    const PageContext& Context() const { return context_; }
    // The program's store of "tolvar.ini"; a page that stands alone (in tests) has one of its
    // own, on the current folder's file.
    SettingsStore& Store();
    // Where the command channel delivers this page's answers. The handle expires with the page,
    // and an answer that comes later reaches nobody.
    ReceiverHandle Receiver() const { return self_; }
    // The collected answer to a command the page sent; a page that does not look at its
    // answers leaves it as it is, and the answer is dropped.
    void OnServerOutput(const ServerAnswer& answer) override;
    // The session's state has changed (eserver started, stopped or ended by itself); on the
    // user-interface thread. A page that shows the state reacts here.
    virtual void OnServerStateChanged() {}

    // The controls of a page that asks eserver for a list: its Refresh button, the list and the
    // "Please wait..." text over it.
    struct ListControls {
        int refresh;
        int list;
        int pleaseWait;
        int answerCut;  // the note that the list may be incomplete
    };

    // The texts of a page's note that its answer may be incomplete, by the reason.
    // Language text ids and their English forms.
    struct AnswerNoteTexts {
        int serverEndedId;
        const char* serverEnded;
        int unfinishedId;
        const char* unfinished;
    };

  protected:
    // The common set-up; a page's own initialisation calls it first.
    void OnInitDialog() override;
    QWidget* CreateCustomControl(const ControlTemplate& control, QWidget* parent) override;
    void OnOk() override;
    void OnCancel() override;

    // Whether the session runs eserver; false for a page without a session.
    bool ServerRunning() const;

    // The list and its Refresh button ready to be used, nothing awaited.
    void ShowListReady(const ListControls& controls);
    // An answer is awaited: Refresh and the list are disabled, "Please wait..." is shown.
    void ShowListWaiting(const ListControls& controls);
    // The answer is in the list: ready again, with the note when the answer may be incomplete.
    void ShowAnswerArrived(const ListControls& controls, const ServerAnswer& answer);
    // Shows the note `noteId` with the text that says why `answer` may be incomplete (the server
    // no longer runs, or was still answering when the wait ran out), or hides it.
    void ShowAnswerNote(int noteId, const ServerAnswer& answer, const AnswerNoteTexts& texts);

  private:
    PageContext context_;
    std::unique_ptr<SettingsStore> ownSettings_;
    // Owns nothing: it only lends the page out as a receiver whose handles expire with it.
    // Deliveries run on the user-interface thread, the one that destroys the page.
    std::shared_ptr<OutputReceiver> self_{this, [](OutputReceiver*) {}};
};

}  // namespace tolvar
