#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolvar {

// An INI file held in memory: sections and keys in the order they were created, looked up
// without regard to ASCII letter case, written back whole, so keys this program does not know
// survive in their places. "tolvar.ini" is held by the program's SettingsStore, which reads and
// saves it through this; the program's own small files use it directly.
class IniFile {
  public:
    // A larger file, or anything but a regular file, is not read: Load fails as for an
    // unreadable file, so a save cannot replace it either.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

    IniFile() = default;
    explicit IniFile(std::string path) : path_(std::move(path)) {}
    virtual ~IniFile() = default;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    void SetPath(std::string path) { path_ = std::move(path); }
    const std::string& Path() const { return path_; }

    // Merges the file into the store. False when the file is missing, also when a folder on its
    // path is a plain file (LastError untouched), or cannot be read ("Unable to open ini
    // file."); the store is then unchanged.
    bool Load();
    // Merges INI text, as Load merges the file's.
    void Merge(const std::string& content);
    // Empties the store; the path stays.
    void Clear();
    // True when the latest Load found the file but could not read it. Such a store lacks the
    // file's keys, which a save would lose, so saving refuses until a later Load reads the file
    // or finds it gone.
    bool Unreadable() const { return loadError_ != 0; }
    // Writes the whole store; returns whether the file now holds it. The old file stays byte for
    // byte when anything fails on the way, and `error`, when given, tells why (an errno value;
    // 0 after success; the read's error when the store is unreadable). A link at the path is
    // followed: where "tolvar.ini" lives is the operator's choice.
    bool Save(int* error = nullptr) const;
    // The same for a file of the program's own (see OwnFile.h): a link at the path is replaced,
    // not followed, and the file is the user's alone.
    bool SaveAsOwnFile(int* error = nullptr) const;

    // The whole store as Save writes it.
    std::string Text() const;

    // The stored value, or null when the section or the key is missing.
    const std::string* Find(const std::string& section, const std::string& key) const;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue);
    // The leading decimal integer of GetString, as atoi reads it, saturated to the int range.
    int GetInt(const std::string& section, const std::string& key, const std::string& defaultValue);

    // Both refuse (false, nothing stored) a section, key or value holding CR, LF or NUL: such a
    // text would add lines and sections of its own to the file.
    bool SetString(const std::string& section, const std::string& key, const std::string& value,
                   bool create = true);
    bool SetInt(const std::string& section, const std::string& key, int value, bool create = true);
    bool RemoveKey(const std::string& section, const std::string& key);
    // Stores a value as a file held it, without the line-break check: for putting back what
    // another store read.
    void StoreAsRead(const std::string& section, const std::string& key, const std::string& value);

    int FindSection(const std::string& name) const;
    int FindKey(int section, const std::string& name) const;

    const std::string& LastError() const { return lastError_; }

    // Calls `visit(section, key, value)` for every key, in the order Save writes them.
    template <class Visit>
    void ForEachEntry(Visit&& visit) const {
        for (const Section& section : sections_) {
            for (std::size_t i = 0; i < section.keyNames.size(); ++i) {
                visit(section.name, section.keyNames[i], section.values[i]);
            }
        }
    }

  private:
    struct Section {
        std::string name;
        std::vector<std::string> keyNames;
        std::vector<std::string> values;
        // Lower-cased key name to position; keeps loading large files linear.
        std::unordered_map<std::string, int> index;
    };

    // Stores without the line-break check: what a file held is kept as it was.
    void Store(const std::string& section, const std::string& key, const std::string& value);
    int AddSection(const std::string& name);
    int AddKey(int section, const std::string& key);
    // True, with the read's error in `error`, when the store must not be saved.
    bool RefusedAsUnreadable(int* error) const;

    std::string path_;
    std::vector<Section> sections_;
    std::unordered_map<std::string, int> sectionIndex_;
    std::string lastError_;
    int loadError_ = 0;  // errno value of the latest Load that found the file but failed to read it
};

}  // namespace tolvar
