#include "shell/WindowTray.h"

#include <QAction>

#include "config/SettingValue.h"
#include "platform/ApplicationTitle.h"
#include "platform/DesktopNotifier.h"
#include "platform/SystemTray.h"
#include "platform/TrayStateIcon.h"
#include "shell/TextLocalizer.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

TrayMark MarkOf(TrayPresence::Mark mark) {
    switch (mark) {
        case TrayPresence::Mark::kRunning:
            return TrayMark::kRunning;
        case TrayPresence::Mark::kEnded:
            return TrayMark::kEnded;
        case TrayPresence::Mark::kStopped:
            break;
    }
    return TrayMark::kStopped;
}

std::string Text(const char* caption) {
    return Localizer().Localized(caption);
}

}  // namespace

WindowTray::WindowTray(SettingsStore& settings, Steps steps, QObject* parent)
    : QObject(parent),
      settings_(settings),
      steps_(std::move(steps)),
      trayAvailable_(&SystemTray::Available),
      notifier_(std::make_unique<DesktopNotifier>()) {
    connect(notifier_.get(), &DesktopNotifier::NotDelivered, this,
            [this](const QString&, const QString& text, bool warning) {
                Balloon(ToStdString(text), warning);
            });
    ReadOptions();
}

WindowTray::~WindowTray() = default;

void WindowTray::SetTrayAvailable(std::function<bool()> available) {
    trayAvailable_ = std::move(available);
    ReadOptions();
    Update();
}

void WindowTray::ReadOptions() {
    TrayPresence::Options options;
    options.trayExists = trayAvailable_ && trayAvailable_();
    const IniFile& ini = settings_.Read();
    options.whileRunning = ReadFlag(ini, setting::kTrayWhileRunning);
    options.closeToTray = ReadFlag(ini, setting::kCloseToTray);
    presence_.SetOptions(options);
}

void WindowTray::OptionsChanged() {
    ReadOptions();
    Update();
}

void WindowTray::ServerChanged(const ServerState& state) {
    const TrayPresence::Notice notice =
        presence_.ServerChanged(state, steps_.inView(), notifier_->ServiceRuns());
    // The icon first, so that a balloon has an icon to come from.
    Update();
    Tell(notice, true);
}

void WindowTray::ClientsCounted(int clients) {
    clients_ = clients;
    Update();
}

void WindowTray::RestartGivenUp(const std::string& text) {
    Tell(presence_.RestartGivenUp(text, steps_.inView(), notifier_->ServiceRuns()), true);
}

bool WindowTray::Minimized() {
    // The notification area may have come or gone since the last look.
    ReadOptions();
    const bool intoTray = presence_.Minimized();
    Update();
    return intoTray;
}

void WindowTray::Restored() {
    presence_.Restored();
    Update();
}

bool WindowTray::CloseHides() {
    ReadOptions();
    return presence_.CloseHides();
}

void WindowTray::HiddenByClose() {
    const TrayPresence::Notice notice = presence_.HiddenByClose(notifier_->ServiceRuns());
    Update();
    Tell(notice, false);
}

void WindowTray::Update() {
    if (!presence_.IconShown()) {
        icon_.reset();
        shownMark_ = -1;
        return;
    }
    const TrayMark mark = MarkOf(presence_.IconMark());
    const std::string tip = presence_.Tip(steps_.stateLine(), clients_);
    if (!icon_) {
        icon_ = std::make_unique<SystemTray>(TrayStateIcon(mark), tip);
        shownMark_ = static_cast<int>(mark);
        // Queued: the icon may go away in what these do, which must not happen inside its own
        // signal.
        const auto on = [this](auto signal, const std::function<void()>& step) {
            connect(
                icon_.get(), signal, this, [step] { step(); }, Qt::QueuedConnection);
        };
        on(&SystemTray::RestoreRequested, steps_.restore);
        on(&SystemTray::ShowHideRequested, [this] {
            if (presence_.Hidden()) {
                steps_.restore();
            } else {
                presence_.Hid();
                steps_.hide();
                Update();
            }
        });
        on(&SystemTray::StartRequested, steps_.start);
        on(&SystemTray::StopRequested, steps_.stop);
        on(&SystemTray::ConsoleRequested, steps_.console);
        on(&SystemTray::QuitRequested, steps_.quit);
    }
    if (shownMark_ != static_cast<int>(mark)) {
        icon_->SetIcon(TrayStateIcon(mark));
        shownMark_ = static_cast<int>(mark);
    }
    icon_->SetTip(tip);
    SystemTray::MenuTexts texts;
    texts.showHide = Text(presence_.ShowHideCaption());
    texts.start = Text(TrayPresence::kStartCaption);
    texts.stop = Text(TrayPresence::kStopCaption);
    texts.console = Text(TrayPresence::kConsoleCaption);
    texts.quit = Text(TrayPresence::kQuitCaption);
    icon_->SetMenu(texts, presence_.StartEnabled(), presence_.StopEnabled());
}

void WindowTray::Tell(const TrayPresence::Notice& notice, bool warning) {
    if (notice.route == TrayPresence::Route::kNone || notice.text.empty()) {
        return;
    }
    const std::string text = Localizer().Localized(notice.text);
    lastNotice_ = text;
    if (notice.route == TrayPresence::Route::kDesktop) {
        notifier_->Notify(kApplicationTitle, text, warning);
    } else {
        Balloon(text, warning);
    }
}

void WindowTray::Balloon(const std::string& text, bool warning) {
    if (icon_) {
        icon_->ShowMessage(kApplicationTitle, text, warning);
    }
}

}  // namespace tolvar
