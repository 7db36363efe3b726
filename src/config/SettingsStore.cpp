#include "config/SettingsStore.h"

#include <cerrno>

#include "config/AtomicFileWrite.h"
#include "config/FileBytes.h"
#include "config/SaveFailureMessage.h"
#include "config/SettingsMerge.h"
#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {

std::string FileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string UnreadableSettingsMessage(const std::string& fileName) {
    return LanguageText(
        language_text::kUnreadableSettings,
        "%1 cannot be read, so the settings were not saved. Check the file's permissions.",
        fileName);
}

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
    Refresh();
}

void SettingsStore::Refresh() {
    const FileStamp now = FileStamp::Of(path_);
    if (now.Matches(stamp_) && !stamp_.MayHideAWrite(stampedAt_)) {
        return;
    }
    const timespec lookedAt = FileClockNow();
    std::string bytes;
    int error = 0;
    struct stat status {};
    ++fileReads_;
    switch (ReadFileBytes(path_, IniFile::kMaxFileBytes, bytes, error, &status)) {
        case FileRead::kRead:
            stamp_ = FileStamp::Of(status);
            missing_ = false;
            readError_ = 0;
            break;
        case FileRead::kMissing:
            // Recorded as missing, so that a file that comes after the look is read.
            stamp_ = FileStamp();
            stamp_.known = true;
            missing_ = true;
            readError_ = 0;
            break;
        case FileRead::kFailed:
            // Read again once its status changes (its permissions, another file in its place),
            // and at every look while not even its status can be taken.
            stamp_ = now;
            missing_ = false;
            readError_ = error != 0 ? error : EIO;
            break;
    }
    stampedAt_ = lookedAt;
    TakeIn(std::move(bytes));
}

void SettingsStore::TakeIn(std::string&& bytes) {
    if (bytes == *bytes_) {
        return;
    }
    bytes_ = std::make_shared<const std::string>(std::move(bytes));
    Reparse();
}

void SettingsStore::Reparse() {
    current_.Clear();
    current_.Merge(bytes_);
}

const IniFile& SettingsStore::Read() {
    Refresh();
    return current_;
}

const IniFile& SettingsStore::ReadFor(SettingsEditor& editor) {
    Refresh();
    if (readError_ == 0) {
        editor.readFrom = bytes_;
    }
    return current_;
}

std::shared_ptr<const std::string> SettingsStore::Written(
    const SettingsEditor& editor, const std::function<void(IniFile&)>& write,
    std::shared_ptr<const std::string>& believed, bool& intoStore) {
    // A file that has gone is written anew from what the editor holds, as on a first run. Where
    // the file is as the editor read it, the write goes into the store's own copy of the file,
    // which then needs no parse of the bytes that are written.
    intoStore =
        !editor.readFrom || editor.readFrom == bytes_ || *editor.readFrom == *bytes_ || missing_;
    if (intoStore) {
        write(current_);
        believed = std::make_shared<const std::string>(current_.Text());
        return believed;
    }
    // What this editor changed shows against what it read; the file has moved on since.
    IniFile result;
    result.Merge(bytes_);
    IniFile base;
    base.Merge(editor.readFrom);
    IniFile mine;
    mine.Merge(editor.readFrom);
    write(mine);
    write(result);
    KeepOtherEditorsChanges(result, base, mine, current_);
    believed = std::make_shared<const std::string>(mine.Text());
    return std::make_shared<const std::string>(result.Text());
}

SettingsSaveOutcome SettingsStore::Save(SettingsEditor& editor,
                                        const std::function<void(IniFile&)>& write) {
    SettingsSaveOutcome outcome;
    Refresh();
    if (readError_ != 0) {
        outcome.fileUnreadable = true;
        editor.failureTold = 0;
        if (!editor.unreadableTold) {
            editor.unreadableTold = true;
            outcome.pageMessage = UnreadableSettingsMessage(FileNameOf(path_));
        }
        return outcome;
    }
    editor.unreadableTold = false;
    std::shared_ptr<const std::string> believed;
    bool intoStore = false;
    std::shared_ptr<const std::string> text = Written(editor, write, believed, intoStore);
    const bool unchanged = !missing_ && *text == *bytes_;
    outcome.saved = unchanged || WriteFileAtomically(path_, *text, &outcome.writeError);
    if (!outcome.saved) {
        if (intoStore) {
            Reparse();  // the store goes on holding what the file holds
        }
        // The editor keeps what it read, so that its changes count as changes again next time.
        if (outcome.writeError == 0) {
            outcome.writeError = EIO;  // a failure must never pass for "nothing told yet"
        }
        if (outcome.writeError != editor.failureTold) {
            editor.failureTold = outcome.writeError;
            outcome.pageMessage = SaveFailureMessage(FileNameOf(path_), outcome.writeError);
        }
        return outcome;
    }
    editor.failureTold = 0;
    // From now on the editor's values are what it wrote.
    editor.readFrom = std::move(believed);
    // The store's copy holds the write already, unless its text would read back otherwise.
    const bool storeHoldsText = intoStore ? current_.TextReadsBack() : unchanged;
    if (!unchanged) {
        ++fileWrites_;
        missing_ = false;
        bytes_ = std::move(text);
        // The new file's status is learnt by the next look, which reads it once, so that no
        // other write between ours and that look goes unseen.
        stamp_ = FileStamp();
    }
    if (!storeHoldsText) {
        Reparse();
    }
    return outcome;
}

}  // namespace tolvar
