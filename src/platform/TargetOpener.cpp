#include "platform/TargetOpener.h"

#include <QDesktopServices>
#include <QUrl>
#include <algorithm>
#include <cctype>

#include "platform/FallbackCommand.h"
#include "platform/OpenErrorText.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

TargetOpener::DesktopOpener& InstalledOpener() {
    static TargetOpener::DesktopOpener opener;
    return opener;
}

bool OpenOnDesktop(const std::string& target) {
    if (InstalledOpener()) {
        return InstalledOpener()(target);
    }
    return QDesktopServices::openUrl(QUrl(ToQString(target), QUrl::StrictMode));
}

// The exit codes that xdg-open documents, as the result codes that say the same.
constexpr int kXdgSyntaxError = 1;
constexpr int kXdgFileMissing = 2;
constexpr int kXdgToolMissing = 3;

}  // namespace

TargetOpener::TargetOpener(QObject* parent) : QObject(parent) {}

bool TargetOpener::OpensTarget(const std::string& target) {
    const std::size_t colon = target.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    std::string scheme = target.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string rest = target.substr(colon + 1);
    if (scheme == "mailto") {
        return !rest.empty();
    }
    return (scheme == "http" || scheme == "https") && rest.size() > 2 && rest.rfind("//", 0) == 0;
}

int TargetOpener::FallbackResult(const ToolOutcome& outcome) {
    if (outcome.timedOut) {
        return kOpenSucceeded;
    }
    if (!outcome.started) {
        return kOpenFileNotFound;
    }
    if (outcome.crashed) {
        return kOpenNoAssociation;
    }
    switch (outcome.exitCode) {
        case 0:
            return kOpenSucceeded;
        case kXdgSyntaxError:
            return kOpenAssociationInvalid;
        case kXdgFileMissing:
            return kOpenFileNotFound;
        case kXdgToolMissing:
        default:
            return kOpenNoAssociation;
    }
}

void TargetOpener::Open(const std::string& target, Done done) {
    if (!OpensTarget(target)) {
        done(kOpenNoAssociation);
        return;
    }
    if (OpenOnDesktop(target)) {
        done(kOpenSucceeded);
        return;
    }
    fallback_.Run(
        FallbackArguments(kFallbackOpenCommand, target), kFallbackWaitMs,
        [done = std::move(done)](const ToolOutcome& outcome) { done(FallbackResult(outcome)); });
}

TargetOpener::DesktopOpener TargetOpener::InstallDesktopOpener(DesktopOpener opener) {
    DesktopOpener previous = std::move(InstalledOpener());
    InstalledOpener() = std::move(opener);
    return previous;
}

}  // namespace tolvar
