#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/NameIndex.h"

namespace tolvar {

// An INI file held in memory: sections and keys in the order they were created, looked up
// without regard to ASCII letter case, written back whole, so keys this program does not know
// survive in their places. The texts merged in are kept whole and the keys and values they hold
// are views into them, so a load copies no key and no value; what a change stores is held on its
// own. "tolvar.ini" is held by the program's SettingsStore, which reads and saves it through
// this; the program's own small files use it directly. One thread at a time, reads included:
// Find makes its string on first use.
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
    void Merge(const std::string& content) { Merge(std::string(content)); }
    void Merge(std::string&& content);
    // The same for a text that others hold too: the store keeps a share of it, no copy.
    void Merge(std::shared_ptr<const std::string> content);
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
    // True when Text, merged into an empty store, gives this store back: no section without
    // keys, no name or value that a header or a line break would read otherwise.
    bool TextReadsBack() const;

    // The stored value, or null when the section or the key is missing. The string is made at
    // the first call for the key and stays until the key is removed or the store cleared.
    const std::string* Find(const std::string& section, const std::string& key) const;
    // The same without making a string: valid until the next change of the store.
    const std::string_view* FindView(std::string_view section, std::string_view key) const;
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
    void StoreAsRead(std::string_view section, std::string_view key, std::string_view value);

    // The section's position, or -1.
    int FindSection(const std::string& name) const;
    // The key's position among the section's keys in their written order, or -1.
    int FindKey(int section, const std::string& name) const;

    const std::string& LastError() const { return lastError_; }

    // Calls `visit(section, key, value)` for every key, in the order Save writes them; key and
    // value are strings valid during the call.
    template <class Visit>
    void ForEachEntry(Visit&& visit) const {
        std::string key;
        std::string value;
        for (const Section& section : sections_) {
            for (const Entry& entry : section.entries) {
                if (!entry.removed) {
                    key.assign(entry.key);
                    value.assign(entry.value);
                    visit(section.name, key, value);
                }
            }
        }
    }

  private:
    struct Entry {
        // Into a merged text, or into the strings below.
        std::string_view key;
        std::string_view value;
        // The bytes of a key or value no merged text holds: what a change stored, and the value
        // Find was asked for as a string.
        std::unique_ptr<std::string> ownKey;
        mutable std::unique_ptr<std::string> ownValue;
        bool removed = false;

        // `fromText`: the value lies in a merged text, which outlives the entry.
        void SetValue(std::string_view text, bool fromText);
    };

    struct Section {
        std::string name;
        // The keys in the order they were created, a removed one marked until the next
        // compaction, so that removing many keys does not move the others for each.
        std::vector<Entry> entries;
        std::size_t removedCount = 0;
        // Key name to its slot in `entries`; keeps loading large files linear.
        NameIndex index;

        std::size_t KeyCount() const { return entries.size() - removedCount; }
        int Slot(std::string_view key, std::uint32_t hash) const;
        int Add(std::string_view key, std::uint32_t hash, bool fromText);
        // Drops the removed slots; the keys keep their order.
        void Compact();
    };

    // Stores without the line-break check: what a file held is kept as it was.
    void Store(std::string_view section, std::string_view key, std::string_view value);
    // The section's slot and the key's slot in it, or -1; the key's only when the section is there.
    int SectionSlot(std::string_view name) const;
    int KeySlot(int section, std::string_view name) const;
    int AddSection(std::string_view name);
    // The entry of the key, made at the end of the section when it is not there.
    Entry& EntryFor(int section, std::string_view key);
    // True, with the read's error in `error`, when the store must not be saved.
    bool RefusedAsUnreadable(int* error) const;

    std::string path_;
    // The texts merged in, which the entries view.
    std::vector<std::shared_ptr<const std::string>> texts_;
    std::vector<Section> sections_;
    std::unordered_map<std::string, int> sectionIndex_;
    std::string lastError_;
    int loadError_ = 0;  // errno value of the latest Load that found the file but failed to read it
};

}  // namespace tolvar
