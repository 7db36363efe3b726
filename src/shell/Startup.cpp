#include "shell/Startup.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QTimer>
#include <QTranslator>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "config/AnswerWaitSetting.h"
#include "config/SettingValue.h"
#include "control/ExecutableChoice.h"
#include "network/ApiLink.h"
#include "platform/FolderQuestion.h"
#include "platform/MessageBoxes.h"
#include "platform/WindowActivation.h"
#include "shell/LanguageChoice.h"
#include "shell/MainDialog.h"
#include "shell/ServerFolder.h"
#include "shell/TextLocalizer.h"
#include "system/InstanceChecker.h"
#include "system/InstanceRaiser.h"
#include "system/QtText.h"
#include "system/TerminationSignals.h"
#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {
namespace {

// How long a second start waits for the first to answer, as a busy machine may take.
constexpr int kRaiseWaitMs = 3000;

// The folder question's language text.
constexpr int kStringFolderQuestion = 367;

enum class FolderOutcome { kEntered, kCancelled, kRefused };

// Changes into the server's folder; see RunStartup.
FolderOutcome EnterServerFolder(const StartupSteps& steps) {
    if (!steps.folder.empty()) {
        if (::chdir(steps.folder.c_str()) != 0) {
            ApplicationBox(FolderRefusedMessage(steps.folder, errno), BoxIcon::kWarning);
            return FolderOutcome::kRefused;
        }
        return FolderOutcome::kEntered;
    }
    if (IsServerFolder("")) {
        return FolderOutcome::kEntered;
    }
    // A remembered folder that has lost its server files is no longer the server's folder.
    const std::string remembered = RememberedFolder(steps.configDirectory);
    if (!remembered.empty() && IsServerFolder(remembered) && ::chdir(remembered.c_str()) == 0) {
        return FolderOutcome::kEntered;
    }
    // Asked before the folder whose [Control] language may choose otherwise is known: the
    // question follows the environment's language.
    TextLocalizer environmentLanguage;
    environmentLanguage.LoadLanguageLibraryFor(
        ChooseLanguage("", [](const char* name) { return std::getenv(name); }),
        TextLocalizer::LibraryDirectories());
    const std::string chosen = AskForFolder(FolderQuestion(environmentLanguage));
    if (chosen.empty()) {
        return FolderOutcome::kCancelled;
    }
    if (::chdir(chosen.c_str()) != 0) {
        ApplicationBox(FolderRefusedMessage(chosen, errno), BoxIcon::kWarning);
        return FolderOutcome::kRefused;
    }
    return FolderOutcome::kEntered;
}

// Qt's own texts (the standard buttons of message boxes and dialogs) in the language of the
// library, where Qt's translations are installed; without them they stay English.
void InstallQtTranslation(const std::string& language) {
    if (language.empty() || language == kEnglish) {
        return;
    }
    static QTranslator translator;
    if (translator.load(QStringLiteral("qtbase_") + ToQString(language),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator);
    }
}

}  // namespace

std::string FolderQuestion(const TextLocalizer& localizer) {
    std::string question = localizer.GetText(kStringFolderQuestion);
    if (question.empty()) {
        question = "Choose the folder of eserver and its %1";
    }
    const std::size_t at = question.find("%1");
    return at == std::string::npos ? question : question.replace(at, 2, kSettingsFileName);
}

std::string ServerMissingMessage(const std::string& lookedFor) {
    return "'" + lookedFor + "'\nmust be in the same directory!\nTolvar Controll will exit now";
}

std::string FolderRefusedMessage(const std::string& folder, int error) {
    return LanguageText(language_text::kFolderRefused,
                        "The folder '%1' cannot be opened:", folder) +
           "\n" + std::strerror(error);
}

ServerExeChoice ChooseServerExe(SettingsStore& settings) {
    std::string named = ReadText(settings.Read(), setting::kServerExe);
    if (!named.empty()) {
        return {named, named};
    }
    // No Windows name to fall back on here: the server is whichever eserver the folder holds.
    const std::vector<std::string> found = ServerExecutables();
    return {found.empty() ? std::string() : found.front(), kServerExecutablePattern};
}

std::string ReadServerExe(SettingsStore& settings) {
    return ChooseServerExe(settings).path;
}

std::string RemoteWindowFile(const std::string& configDirectory) {
    const std::string lastRun = LastRunFile(configDirectory);
    return lastRun.substr(0, lastRun.rfind('/') + 1) + "remote.ini";
}

namespace {

int RunRemoteStartup(const StartupSteps& steps) {
    ServiceAddress address;
    address.base = steps.connect;
    const char* token = std::getenv("TOLVAR_TOKEN");
    if (token != nullptr && *token != '\0') {
        address.token = token;
        // Nothing the window starts (a browser, a helper) is to inherit it.
        ::unsetenv("TOLVAR_TOKEN");
    } else {
        address.password = steps.askPassword ? steps.askPassword(steps.connect) : std::string();
        if (address.password.empty()) {
            return 0;
        }
    }
    const std::string file = RemoteWindowFile(steps.configDirectory);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
    SettingsStore settings(file);
    if (steps.loadLanguage) {
        steps.loadLanguage(settings);
    }
    if (steps.runRemoteWindow) {
        steps.runRemoteWindow(settings, address);
    }
    return 0;
}

std::string AskServicePassword(const std::string& where) {
    using namespace language_text;
    bool ok = false;
    const QString password = QInputDialog::getText(
        nullptr, ToQString(LanguageText(kServicePasswordTitle, "Connect to a service")),
        ToQString(
            LanguageText(kServicePassword, "Password of the Tolvar-Control service at %1:", where)),
        QLineEdit::Password, QString(), &ok);
    // The service's passwords are short; a paste of a whole file is no password.
    return ok ? password.left(1024).toStdString() : std::string();
}

}  // namespace

int RunStartup(const StartupSteps& steps) {
    if (!steps.connect.empty()) {
        return RunRemoteStartup(steps);
    }
    InstanceChecker instance(kApplicationTitle, steps.lockDirectory);
    if (instance.PreviousInstanceRunning()) {
        // A first instance that brought its window forward has answered this start; only when
        // it could not be reached (or did not answer) is the operator told.
        if (!InstanceRaiser::AskToRaise(instance.SocketPath(), kRaiseWaitMs,
                                        StartActivationToken())) {
            ApplicationBox(kAlreadyRunningMessage);
        }
        return 0;
    }
    // Listening is no condition of the start: without it a second start is refused all the same,
    // it only cannot show this window.
    InstanceRaiser raiser;
    raiser.Listen(instance.SocketPath());
    QObject::connect(&raiser, &InstanceRaiser::RaiseRequested, &raiser,
                     [&steps](const std::string& token) {
                         if (steps.raiseMainWindow) {
                             steps.raiseMainWindow(token);
                         }
                     });

    switch (EnterServerFolder(steps)) {
        case FolderOutcome::kEntered:
            break;
        case FolderOutcome::kCancelled:
            return 0;
        case FolderOutcome::kRefused:
            return 1;
    }

    // The program's one store of the settings, read once here in the server's folder; every
    // page asks it and saves through it.
    SettingsStore settings;
    // The program-wide executable path: the Server page may change it, the session reads it
    // at every start.
    const ServerExeChoice choice = ChooseServerExe(settings);
    ServerExePath serverExe(choice.path);
    if (!ServerExeExists(serverExe.Get())) {
        ApplicationBox(ServerMissingMessage(choice.lookedFor), BoxIcon::kWarning);
        return 0;
    }
    // Only a folder the program could run in is the next start's folder.
    RememberFolder(steps.configDirectory, CurrentFolder());

    if (steps.loadLanguage) {
        steps.loadLanguage(settings);
    }
    if (steps.runMainWindow) {
        steps.runMainWindow(serverExe, settings, ReadAnswerWaitLimit(settings));
    }
    return 0;
}

StartupSteps ProgramStartupSteps(bool startServer) {
    StartupSteps steps;
    steps.loadLanguage = [](SettingsStore& settings) {
        Localizer().LoadLanguageLibrary(settings);
        InstallQtTranslation(Localizer().Language());
    };
    // The window a later start raises, while it runs.
    auto running = std::make_shared<MainDialog*>(nullptr);
    steps.runMainWindow = [running, startServer](ServerExePath& serverExe, SettingsStore& settings,
                                                 std::chrono::milliseconds answerWait) {
        // Made before the window and so gone after it: a signal while the window's end stops
        // eserver changes nothing, instead of ending the program halfway through.
        TerminationSignals terminations;
        MainDialog dialog(serverExe, settings);
        dialog.Session().SetAnswerWaitLimit(answerWait);
        QObject::connect(&terminations, &TerminationSignals::Received, &dialog,
                         &MainDialog::CloseOnSignal);
        *running = &dialog;
        if (startServer) {
            // Queued, so it runs once the window's own run has begun.
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.StartServer(); });
        }
        dialog.DoModal();
        *running = nullptr;
    };
    steps.askPassword = &AskServicePassword;
    steps.runRemoteWindow = [](SettingsStore& settings, const ServiceAddress& address) {
        TerminationSignals terminations;
        std::string error;
        std::unique_ptr<ApiLink> link = MakeApiLink(error);
        if (!link) {
            ApplicationBox(LanguageText(language_text::kConnectFailed,
                                        "The window cannot connect to a service:") +
                               "\n" + error,
                           BoxIcon::kWarning);
            return;
        }
        ServerExePath noExecutable("");
        MainDialog dialog(noExecutable, settings);
        auto remote = std::make_unique<RemoteSession>(dialog.Ui(), std::move(link));
        remote->Connect(address);
        dialog.ShowSession(std::move(remote));
        QObject::connect(&terminations, &TerminationSignals::Received, &dialog,
                         &MainDialog::CloseOnSignal);
        dialog.DoModal();
    };
    steps.raiseMainWindow = [running](const std::string& token) {
        if (*running != nullptr) {
            (*running)->BringToFront(token);
        }
    };
    return steps;
}

}  // namespace tolvar
