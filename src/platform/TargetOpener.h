#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "system/ToolProcess.h"

namespace tolvar {

// Opens a link's target with the desktop's handler for it: first through the desktop itself
// (QDesktopServices), and when that fails through the fallback opener, run from an argument
// vector without a shell. Only web and mail addresses are opened; anything else could start a
// program or open a local file. The outcome is a result code of OpenErrorText.h.
class TargetOpener : public QObject {
    Q_OBJECT

  public:
    using Done = std::function<void(int code)>;
    // Asks the desktop to open an address; true when it took it on.
    using DesktopOpener = std::function<bool(const std::string& target)>;

    // How long the fallback opener may run before it counts as having opened the target: some
    // openers stay until the program they started ends.
    static constexpr int kFallbackWaitMs = 10000;

    explicit TargetOpener(QObject* parent = nullptr);

    // Opens `target`; `done` gets the result code, at once or, when the fallback opener runs,
    // once it has ended. A run still going is dropped without an answer.
    void Open(const std::string& target, Done done);

    // Only http, https and mailto addresses are opened.
    static bool OpensTarget(const std::string& target);
    // The result code of a run of the fallback opener.
    static int FallbackResult(const ToolOutcome& outcome);

    // Installs the desktop's opener and returns the one it replaces; an empty one puts
    // QDesktopServices back. Tests put one in place so that no real browser is ever started.
    static DesktopOpener InstallDesktopOpener(DesktopOpener opener);

  private:
    ToolProcess fallback_;
};

}  // namespace tolvar
