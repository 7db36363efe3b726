#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "config/CommandHistory.h"
#include "console/ConsoleFeed.h"
#include "shell/PageBase.h"

namespace tolvar {

class ConsoleView;

// The console page (dialog 160): eserver's output live, as the session's log holds it, and a
// command line that types any console command, with the commands of earlier runs a key away.
class ConsolePage : public PageBase {
    Q_OBJECT

  public:
    static constexpr char kSaveFailedText[] = "Unable to save the console output to %1";
    // The page takes new lines at most once a frame, so a flood of output costs one view update
    // per frame. It does not look for them: the log tells it when a line comes after a quiet
    // time, and the frames go on only while there are lines to take, so an idle page sleeps.
    static constexpr int kRefreshMs = 16;

    explicit ConsolePage(const PageContext& context, QWidget* parent = nullptr);
    ~ConsolePage() override;

    // The lines of output kept, as [Control] consoleLines sets them.
    static int LinesSetting(SettingsStore& settings);

    void OnPageShown() override;
    void OnPageHidden() override;

    // Where Save as... writes; asks the operator by default. An empty path cancels.
    void SetSavePathQuestion(std::function<std::string()> ask);
    // One frame's share of the lines of the log that the view does not show yet: the newest
    // first, then those above them. While the page is shown, the next frame follows when there
    // is more to take, and otherwise the news of the next line.
    void ShowNewLines();
    ConsoleView* View() const;
    const CommandHistory& History() const { return history_; }

  protected:
    void OnInitDialog() override;
    QWidget* CreateCustomControl(const ControlTemplate& control, QWidget* parent) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // On the window thread: the log has a line after those the page has seen.
    Q_INVOKABLE void OnNews();
    void AwaitNextFrame(bool tookLines, std::uint64_t newestSeen);
    void OnSend();
    void OnFind(bool backward);
    void OnClear();
    void OnSaveAs();
    // Saves the program's option of that check box at once, as eserver's settings wait for a
    // page switch.
    void OnOption(const Setting& option, int id);

    QTimer frame_;
    QElapsedTimer sinceFrame_;
    bool shown_ = false;
    std::shared_ptr<OutputLog::Listener> news_;
    ConsoleFeed feed_;
    CommandHistory history_;
    std::function<std::string()> askSavePath_;
};

}  // namespace tolvar
