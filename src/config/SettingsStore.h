#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "config/FileStamp.h"
#include "config/IniFile.h"
#include "config/SettingDeclarations.h"
#include "config/SettingsEditor.h"

namespace tolvar {

struct SettingsSaveOutcome {
    bool saved = false;           // the file now holds the settings
    bool fileUnreadable = false;  // the file exists but could not be read; it was not touched
    int writeError = 0;           // why the write failed (an errno value); 0 when it did not
    std::string pageMessage;      // to show as a page message; empty when there is nothing to say
};

// The program's one holder of "tolvar.ini": every reader asks it and every change goes through
// its Save, so each of these rules holds for all of them.
//
// Load. The file is read once, when the store is made. A missing file is an empty store, in
// which every setting has its default. A file that is there but cannot be read (no permission,
// a folder, not a regular file, larger than IniFile::kMaxFileBytes) makes the store unreadable:
// readers get the defaults, and every save is refused, so that no file of our keys alone can
// replace eserver's other settings.
//
// Changes on disk. Before each read and each save the store looks at the file's status: which
// file the path leads to, its size, and the times of its last change and status change, to the
// nanosecond. When they differ from what it recorded, or the recorded change of the content came
// so close to the moment it was recorded that a later write could share its time (within the
// coarsest grain file systems stamp with), the file is read again and its bytes decide. So another
// editor's change (an operator's text editor, a service) is seen at the next read, and a save
// always starts from what the file holds.
//
// Save. An editor's write is applied to what the file holds. Where another editor changed the
// file after this editor read its values, a key that this editor's write leaves as it read it
// keeps the other editor's value (or stays removed); only the keys this editor changed get its
// values, so on a key both changed the later save wins. A file that has gone is written anew
// from what the editor holds, as on a first run. Keys and sections that no write knows
// keep their values and places; a new key goes to the end of its section. The file is replaced
// atomically, its links followed and its permission bits kept (WriteFileAtomically).
//
// Unchanged save. A save whose result is byte for byte what the file holds writes nothing: the
// file keeps its inode, bytes and times.
//
// Messages. The unreadable file and a failed write are each told once to an editor while the
// cause lasts, and again when it comes back after a save without it.
//
// User-interface thread only (or one thread of its own): the store is not locked.
class SettingsStore {
  public:
    explicit SettingsStore(std::string path = kSettingsFileName);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const std::string& Path() const { return path_; }

    // The settings as the file holds them now; empty while it is missing or cannot be read.
    const IniFile& Read();
    // The same, for an editor that reads its values from it: its later saves count as its
    // changes only what differs from this.
    const IniFile& ReadFor(SettingsEditor& editor);
    // True when the latest look found the file but could not read it.
    bool Unreadable() const { return readError_ != 0; }
    // The file's bytes as the latest read or save left them (empty while it is missing), for a
    // tag that tells whether a client's copy is still what the file holds.
    const std::string& Bytes() const { return *bytes_; }

    // Applies `write` to the settings as the file holds them and saves them by the rules above.
    SettingsSaveOutcome Save(SettingsEditor& editor, const std::function<void(IniFile&)>& write);

    // How often the store has read the file and replaced it, for the tests and benchmarks that
    // show what a page switch costs.
    int FileReads() const { return fileReads_; }
    int FileWrites() const { return fileWrites_; }

  private:
    void Refresh();
    void TakeIn(std::string&& bytes);
    // Makes the store's copy of the settings what `bytes_` holds.
    void Reparse();
    // The bytes `write` makes of the file, with what the editor then holds in `believed`;
    // `intoStore` tells that the write was made on the store's own copy, which must be put back
    // if the bytes do not reach the file.
    std::shared_ptr<const std::string> Written(const SettingsEditor& editor,
                                               const std::function<void(IniFile&)>& write,
                                               std::shared_ptr<const std::string>& believed,
                                               bool& intoStore);

    std::string path_;
    // What the file held when it was last read or written, and its status then. Shared with
    // the store's copy of the settings, which views it, and with the editors that read it.
    std::shared_ptr<const std::string> bytes_ = std::make_shared<const std::string>();
    bool missing_ = true;
    int readError_ = 0;  // errno value of the last read that found the file but failed
    FileStamp stamp_;
    timespec stampedAt_{};
    IniFile current_;
    int fileReads_ = 0;
    int fileWrites_ = 0;
};

// The file name of `path`, as messages name the file.
std::string FileNameOf(const std::string& path);

// Told once when the settings file exists but cannot be read: saving would replace it with our
// keys alone and eserver's other settings would be lost, so the file is left as it is.
std::string UnreadableSettingsMessage(const std::string& fileName);

}  // namespace tolvar
