#include "shell/ConsolePage.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <vector>

#include "config/SettingValue.h"
#include "console/Session.h"
#include "platform/ConsoleView.h"
#include "platform/MessageBoxes.h"
#include "platform/SaveTextFile.h"
#include "shell/resources/ConsolePageIds.h"
#include "shell/resources/DialogTemplates.h"
#include "system/QtText.h"
#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {

using namespace console_page;

namespace {

ConsoleView::Kind KindOf(OutputLog::Stream stream) {
    switch (stream) {
        case OutputLog::Stream::kErr:
            return ConsoleView::Kind::kErr;
        case OutputLog::Stream::kNote:
            return ConsoleView::Kind::kNote;
        case OutputLog::Stream::kOut:
            break;
    }
    return ConsoleView::Kind::kOut;
}

std::vector<ConsoleView::Entry> Entries(std::vector<OutputLog::Line>& lines) {
    std::vector<ConsoleView::Entry> entries;
    entries.reserve(lines.size());
    for (OutputLog::Line& line : lines) {
        entries.push_back({KindOf(line.stream), std::move(line.text)});
    }
    return entries;
}

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

ConsolePage::ConsolePage(const PageContext& context, QWidget* parent)
    : PageBase(ConsolePageTemplate(), context, parent) {
    askSavePath_ = [this] {
        return ToStdString(
            QFileDialog::getSaveFileName(this, QString(), QStringLiteral("eserver-console.txt")));
    };
    frame_.setSingleShot(true);
    connect(&frame_, &QTimer::timeout, this, &ConsolePage::ShowNewLines);
    // From the reader's thread, with the log locked: only a call by name is posted.
    news_ = std::make_shared<OutputLog::Listener>(
        [this] { QMetaObject::invokeMethod(this, "OnNews", Qt::QueuedConnection); });
    if (Context().session != nullptr) {
        Context().session->Log().AddListener(news_);
    }
    Events()
        .On(ControlEvent::kClicked, kIdSend, [this] { OnSend(); })
        .On(ControlEvent::kClicked, kIdFindNext, [this] { OnFind(false); })
        .On(ControlEvent::kClicked, kIdFindPrevious, [this] { OnFind(true); })
        .On(ControlEvent::kClicked, kIdClear, [this] { OnClear(); })
        .On(ControlEvent::kClicked, kIdSaveAs, [this] { OnSaveAs(); })
        .On(ControlEvent::kClicked, kIdAutoRestart,
            [this] { OnOption(setting::kAutoRestart, kIdAutoRestart); })
        .On(ControlEvent::kClicked, kIdTrayWhileRunning,
            [this] { OnOption(setting::kTrayWhileRunning, kIdTrayWhileRunning); })
        .On(ControlEvent::kClicked, kIdCloseToTray,
            [this] { OnOption(setting::kCloseToTray, kIdCloseToTray); });
}

ConsolePage::~ConsolePage() {
    // The session may be gone already (the main window's goes before its pages). Once this
    // returns no news is on its way to the page, and Qt drops what was posted.
    news_->Stop();
}

void ConsolePage::SetSavePathQuestion(std::function<std::string()> ask) {
    askSavePath_ = std::move(ask);
}

QWidget* ConsolePage::CreateCustomControl(const ControlTemplate& control, QWidget* parent) {
    if (control.id == kIdOutput) {
        return new ConsoleView(parent);
    }
    return PageBase::CreateCustomControl(control, parent);
}

ConsoleView* ConsolePage::View() const {
    return ItemAs<ConsoleView>(kIdOutput);
}

int ConsolePage::LinesSetting(SettingsStore& settings) {
    int lines = ReadInteger(settings.Read(), setting::kConsoleLines);
    std::vector<std::string> silent;
    Repair(setting::kConsoleLines, lines, silent);
    return lines;
}

void ConsolePage::OnInitDialog() {
    PageBase::OnInitDialog();
    const IniFile& ini = Store().Read();
    const int lines = LinesSetting(Store());
    if (ConsoleView* view = View()) {
        view->SetMaxLines(lines);
    }
    if (Context().session != nullptr) {
        Context().session->Log().SetMaxLines(static_cast<std::size_t>(lines));
    }
    feed_.SetCapacity(static_cast<std::size_t>(lines));
    SetChecked(kIdAutoRestart, ReadFlag(ini, setting::kAutoRestart));
    SetChecked(kIdTrayWhileRunning, ReadFlag(ini, setting::kTrayWhileRunning));
    SetChecked(kIdCloseToTray, ReadFlag(ini, setting::kCloseToTray));
    history_.Load(CommandHistory::kFileName);
    for (int id : {kIdCommand, kIdFind}) {
        if (QWidget* edit = Item(id)) {
            edit->installEventFilter(this);
        }
    }
}

void ConsolePage::OnPageShown() {
    shown_ = true;
    // What came while the page was hidden is in the log; the first frame shows its newest lines.
    ShowNewLines();
}

void ConsolePage::OnPageHidden() {
    shown_ = false;
    frame_.stop();
}

void ConsolePage::OnNews() {
    if (!shown_ || frame_.isActive()) {
        return;
    }
    // A line after a quiet time shows at once; a flood keeps to one frame per period.
    const qint64 since = sinceFrame_.isValid() ? sinceFrame_.elapsed() : kRefreshMs;
    frame_.start(static_cast<int>(std::clamp<qint64>(kRefreshMs - since, 0, kRefreshMs)));
}

void ConsolePage::AwaitNextFrame(bool tookLines, std::uint64_t newestSeen) {
    if (!shown_ || frame_.isActive()) {
        return;
    }
    OutputLog& log = Context().session->Log();
    // A frame that took lines asks for the next one while there is more to take, and then for
    // news after the newest line it took. One that took nothing would take nothing again until
    // the log has news beyond what it saw.
    if (tookLines && feed_.Behind(log)) {
        frame_.start(kRefreshMs);
    } else if (!log.AwaitNews(*news_, tookLines ? feed_.Newest() : newestSeen)) {
        frame_.start(kRefreshMs);
    }
}

void ConsolePage::ShowNewLines() {
    ConsoleView* view = View();
    if (view == nullptr || Context().session == nullptr) {
        return;
    }
    sinceFrame_.start();
    const auto started = std::chrono::steady_clock::now();
    const OutputLog& log = Context().session->Log();
    // Asked first: a line that comes during the frame is news for the next one.
    const std::uint64_t newest = log.LastNumber();
    ConsoleFeed::Changes changes = feed_.Next(
        log, static_cast<std::size_t>(std::max(view->LinesInView(), 1)), view->FollowsEnd());
    const std::size_t count = changes.before.size() + changes.after.size();
    const bool took = changes.restart || count > 0;
    if (took) {
        view->ShowEntries(changes.restart, Entries(changes.before), Entries(changes.after));
        feed_.Took(count, std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - started));
    }
    AwaitNextFrame(took, newest);
}

bool ConsolePage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == Item(kIdCommand)) {
            if (key->key() == Qt::Key_Up) {
                SetItemText(kIdCommand, history_.Older(ItemText(kIdCommand)));
                return true;
            }
            if (key->key() == Qt::Key_Down) {
                SetItemText(kIdCommand, history_.Newer());
                return true;
            }
        } else if (watched == Item(kIdFind) && IsEnter(key)) {
            OnFind((key->modifiers() & Qt::ShiftModifier) != 0);
            return true;
        }
    }
    return PageBase::eventFilter(watched, event);
}

void ConsolePage::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Find)) {
        FocusItem(kIdFind);
        return;
    }
    PageBase::keyPressEvent(event);
}

void ConsolePage::OnSend() {
    const std::string command = ItemText(kIdCommand);
    if (command.empty()) {
        return;
    }
    if (!ServerRunning()) {
        PageBox(this, kNotRunningMessage);
        return;
    }
    // The answer shows in the output like everything else eserver writes.
    if (!Context().session->CommandQuery(command, Receiver())) {
        return;
    }
    history_.Add(command);
    history_.Save(CommandHistory::kFileName);
    SetItemText(kIdCommand, "");
}

void ConsolePage::OnOption(const Setting& option, int id) {
    // Every click that does not reach the file says so; a file that exists but cannot be read is
    // not replaced by one of this key alone.
    SettingsEditor clickEditor;
    const SettingsSaveOutcome outcome =
        Store().Save(clickEditor, [&](IniFile& ini) { WriteFlag(ini, option, IsChecked(id)); });
    if (!outcome.saved) {
        PageBox(this,
                LanguageText(language_text::kSettingNotSaved, "Unable to save the setting to %1.",
                             FileNameOf(Store().Path())));
    }
    if (Context().optionChanged) {
        Context().optionChanged();
    }
}

void ConsolePage::OnFind(bool backward) {
    if (ConsoleView* view = View()) {
        view->Find(ItemText(kIdFind), backward);
    }
}

void ConsolePage::OnClear() {
    if (ConsoleView* view = View()) {
        view->Clear();
    }
    feed_.Cleared();
}

void ConsolePage::OnSaveAs() {
    ConsoleView* view = View();
    if (view == nullptr || !askSavePath_) {
        return;
    }
    const std::string path = askSavePath_();
    if (path.empty()) {
        return;
    }
    if (!SaveTextFile(path, view->AllText())) {
        PageBox(this, LanguageText(language_text::kOutputNotSaved, kSaveFailedText, path));
    }
}

}  // namespace tolvar
