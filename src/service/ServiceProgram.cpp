#include "service/ServiceProgram.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/SettingValue.h"
#include "config/SettingsStore.h"
#include "console/ServerExePath.h"
#include "console/SpawnChild.h"
#include "control/ExecutableChoice.h"
#include "service/AccessCommand.h"
#include "service/ServerService.h"
#include "service/ServiceApi.h"
#include "service/ServiceCommandLine.h"
#include "service/ServiceLog.h"
#include "system/FolderOwnerLock.h"
#include "system/HeldTerminationSignals.h"
#include "system/SystemdNotifier.h"

namespace tolvar {
namespace {

constexpr char kProgramName[] = "tolvard";

// The current folder as a path from the root, for the log and the lock's holder.
std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        return ".";
    }
    return buffer.data();
}

// The executable the window would start: the one the settings name, else the first eserver*
// of the folder. The name looked for, for the message when there is none.
std::string ChosenServerExe(SettingsStore& settings, std::string& lookedFor) {
    const std::string named = ReadText(settings.Read(), setting::kServerExe);
    if (!named.empty()) {
        lookedFor = named;
        return named;
    }
    lookedFor = kServerExecutablePattern;
    const std::vector<std::string> found = ServerExecutables();
    return found.empty() ? std::string() : found.front();
}

// TOLVAR_RESTART_DELAY_MS shortens the restart rule's first delay, so that tests see the rule
// give up within seconds; the longest delay keeps its proportion, and the ten minutes within
// which five restarts give up stay, so a slow machine still reaches the give-up.
void ApplyRestartDelay(ServerService& service) {
    const char* text = std::getenv("TOLVAR_RESTART_DELAY_MS");
    if (text == nullptr || *text == '\0') {
        return;
    }
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    if (*end != '\0' || ms < 1 || ms > 5000) {
        return;
    }
    RestartPolicy::Limits limits;
    limits.firstDelay = std::chrono::milliseconds(ms);
    limits.longestDelay = std::chrono::milliseconds(ms * 60);
    service.SetRestartLimits(limits);
}

}  // namespace

int RunServiceProgram(int argc, char** argv) {
    // Before anything else, and before any thread exists: a stop asked for while the service
    // starts waits until the event loop takes it, and no thread started later can take it.
    HeldTerminationSignals::Hold();
    // A service mostly waits: its rings of eserver's output stay small pages, so an idle
    // service holds what it has written, not a 2 MiB huge page per ring. eserver's start gives
    // them back to it.
    ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ServiceCommandLine line = ParseServiceCommandLine(arguments);
    if (!line.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgramName, line.error.c_str(),
                     kProgramName);
        return kServiceExitUsage;
    }
    if (line.help || line.version) {
        std::fputs(
            line.help ? ServiceUsageText(kProgramName).c_str() : ServiceVersionText().c_str(),
            stdout);
        return kServiceExitOk;
    }

    const ServiceLog log(STDERR_FILENO,
                         ServiceLog::IsJournalStream(STDERR_FILENO, std::getenv("JOURNAL_STREAM")));
    if (::chdir(line.folder.c_str()) != 0) {
        log.Error("the folder '" + line.folder + "' cannot be entered: " + std::strerror(errno));
        return kServiceExitNoFolder;
    }
    const std::string folder = CurrentFolder();
    if (line.access != AccessCommand::kNone) {
        // A command at a terminal, which Ctrl+C ends as usual.
        HeldTerminationSignals::Release();
        return RunAccessCommand(line, folder, stdin, stdout, stderr);
    }

    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromUtf8(kProgramName));
    SystemdNotifier notifier;
    if (!notifier.Problem().empty()) {
        log.Warning(notifier.Problem());
    }

    FolderOwnerLock lock = FolderOwnerLock::Take(folder, kProgramName, "");
    switch (lock.outcome()) {
        case FolderOwnerLock::Outcome::Taken:
            break;
        case FolderOwnerLock::Outcome::HeldByOther: {
            const FolderOwnerLock::Holder& holder = lock.holder();
            std::string who =
                holder.program.empty() ? std::string("another program") : holder.program;
            if (holder.pid > 0) {
                who += " (process " + std::to_string(holder.pid) + ")";
            }
            log.Error("the folder " + folder + " is already served by " + who +
                      "; this tolvard does not start a second eserver there");
            notifier.Status("folder already served");
            return kServiceExitFolderServed;
        }
        case FolderOwnerLock::Outcome::Failed:
            log.Error("the folder " + folder + " cannot be locked: " + lock.error());
            return kServiceExitFailure;
    }

    SettingsStore settings;
    std::string lookedFor;
    ServerExePath serverExe(ChosenServerExe(settings, lookedFor));
    if (!ServerExeExists(serverExe.Get())) {
        log.Error("'" + lookedFor + "' must be in the folder " + folder +
                  "; there is no eserver to start");
        notifier.Status("no eserver in the folder");
        return kServiceExitNoExecutable;
    }

    // Nobody is left to stop an eserver that outlives the service, not even after kill -9.
    KillChildrenWithProgram();
    // Read from the first pass of the event loop on, also a signal that came before; they
    // stay held after it, so a signal while the service's end stops eserver changes nothing.
    HeldTerminationSignals terminations;
    ServerService service(settings, serverExe, log, notifier, folder);
    ApplyRestartDelay(service);
    // Before eserver starts: an API that may not listen as configured ends the service at once.
    ServiceApi api(service, log, folder);
    if (!api.Start(settings.Read())) {
        notifier.Status("the API cannot start");
        return kServiceExitApiRefused;
    }
    QObject::connect(&terminations, &HeldTerminationSignals::Received, &service,
                     &ServerService::OnSignal);
    QObject::connect(&service, &ServerService::Finished, &application,
                     [](int exitCode) { QCoreApplication::exit(exitCode); });
    // Queued, so that the end, should it come at once, finds the event loop running.
    QTimer::singleShot(0, &service, [&service] { service.Start(); });
    const int exitCode = QCoreApplication::exec();
    log.Info("tolvard ends");
    return exitCode;
}

}  // namespace tolvar
