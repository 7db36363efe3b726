#include "control/FolderOwnerGuard.h"

#include <utility>

#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {

std::string FolderOwnerGuard::Refusal::Text() const {
    using namespace language_text;
    if (!error.empty()) {
        return LanguageText(kFolderLockFailed,
                            "eserver is not started: the lock of this folder could not be taken "
                            "(%1).",
                            error);
    }
    if (holder.pid == 0) {
        return LanguageText(kFolderServedUnnamed,
                            "This folder is served by another program. eserver is not started "
                            "here while it runs.");
    }
    const std::string pid = std::to_string(holder.pid);
    if (holder.program == kServiceProgram) {
        return LanguageText(kFolderServedByService,
                            "This folder is served by the Tolvar-Control service (tolvard, "
                            "process %1). eserver is not started here while the service runs; "
                            "its web panel shows and controls the server.",
                            pid);
    }
    return LanguageText(kFolderServedByOther,
                        "This folder is served by another Tolvar-Control program (process %1). "
                        "eserver is not started here while it runs.",
                        pid);
}

FolderOwnerGuard::FolderOwnerGuard(std::string folder) : folder_(std::move(folder)) {}

std::optional<FolderOwnerGuard::Refusal> FolderOwnerGuard::TakeForStart() {
    if (Held()) {
        return std::nullopt;
    }
    lock_ = FolderOwnerLock::Take(folder_, kProgram, "");
    switch (lock_.outcome()) {
        case FolderOwnerLock::Outcome::Taken:
            return std::nullopt;
        case FolderOwnerLock::Outcome::HeldByOther:
            return Refusal{lock_.holder(), {}};
        case FolderOwnerLock::Outcome::Failed:
            break;
    }
    return Refusal{{}, lock_.error()};
}

std::optional<FolderOwnerGuard::Refusal> FolderOwnerGuard::Served() const {
    if (Held()) {
        return std::nullopt;
    }
    if (auto holder = FolderOwnerLock::Probe(folder_)) {
        return Refusal{std::move(*holder), {}};
    }
    return std::nullopt;
}

void FolderOwnerGuard::Follow(bool serverRuns) {
    if (!serverRuns) {
        lock_.Release();
    }
}

}  // namespace tolvar
