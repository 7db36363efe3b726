#include "config/IniFile.h"

#include <cerrno>
#include <cstring>

#include "config/AtomicFileWrite.h"
#include "config/FileBytes.h"
#include "config/OwnFile.h"
#include "text/ReadNumber.h"

namespace tolvar {
namespace {

// Names compare equal when they differ only in the case of ASCII letters; other bytes (the
// UTF-8 of accented names) must match exactly.
void FoldInto(std::string_view name, std::string& folded) {
    folded.assign(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

// The name lower-cased, in a buffer of the thread's own whose room is used again, so that a
// lookup allocates nothing; valid until the thread's next call.
const std::string& Folded(std::string_view name) {
    thread_local std::string folded;
    FoldInto(name, folded);
    return folded;
}

bool HoldsLineBreakOrNul(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

bool IniFile::Load() {
    std::string content;
    int error = 0;
    const FileRead result = ReadFileBytes(path_, kMaxFileBytes, content, error);
    loadError_ = result == FileRead::kFailed ? (error != 0 ? error : EIO) : 0;
    switch (result) {
        case FileRead::kMissing:
            return false;
        case FileRead::kFailed:
            lastError_ = "Unable to open ini file.";
            return false;
        case FileRead::kRead:
            break;
    }
    Merge(content);
    return true;
}

void IniFile::Clear() {
    sections_.clear();
    sectionIndex_.clear();
    texts_.clear();
}

void IniFile::Merge(std::string&& content) {
    Merge(std::make_shared<const std::string>(std::move(content)));
}

void IniFile::Merge(std::shared_ptr<const std::string> content) {
    // The text is kept and its lines are views into it, and the section of the lines that
    // follow a header is looked up once at the header, so a line costs a hash of its key, a
    // lookup, and no copy.
    texts_.push_back(std::move(content));
    const std::string_view text = *texts_.back();
    std::string_view current;
    int section = -1;
    std::string_view::size_type start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        std::string_view::size_type next = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view::size_type length =
            (end == std::string_view::npos ? text.size() : end) - start;
        // Only a CR right before the LF belongs to the line break; one inside the line stays.
        if (end != std::string_view::npos && length > 0 && text[end - 1] == '\r') {
            --length;
        }
        const std::string_view line = text.substr(start, length);
        start = next;

        if (line.empty()) {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            auto first = line.find_first_not_of('[');
            auto last = line.find_last_not_of(']');
            current =
                (first == std::string_view::npos || last == std::string_view::npos || last < first)
                    ? std::string_view()
                    : line.substr(first, last - first + 1);
            section = -1;
            continue;
        }
        auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;  // nothing this program writes; skipped rather than failing the load
        }
        // A header without keys after it creates nothing, as before.
        if (section < 0) {
            section = SectionSlot(current);
            if (section < 0) {
                section = AddSection(current);
            }
        }
        Section& record = sections_[static_cast<std::size_t>(section)];
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        const std::uint32_t hash = NameIndex::HashOf(key);
        const int slot = record.Slot(key, hash);
        if (slot < 0) {
            record.entries[static_cast<std::size_t>(record.Add(key, hash, true))].value = value;
        } else {
            record.entries[static_cast<std::size_t>(slot)].SetValue(value, true);
        }
    }
}

void IniFile::Entry::SetValue(std::string_view text, bool fromText) {
    // A string handed out by Find stays the key's string and takes the new value.
    if (ownValue) {
        ownValue->assign(text);
        value = *ownValue;
    } else if (fromText) {
        value = text;
    } else {
        ownValue = std::make_unique<std::string>(text);
        value = *ownValue;
    }
}

int IniFile::Section::Slot(std::string_view key, std::uint32_t hash) const {
    return index.Find(key, hash,
                      [this](int slot) { return entries[static_cast<std::size_t>(slot)].key; });
}

int IniFile::Section::Add(std::string_view key, std::uint32_t hash, bool fromText) {
    const int position = static_cast<int>(entries.size());
    Entry& entry = entries.emplace_back();
    if (fromText) {
        entry.key = key;
    } else {
        entry.ownKey = std::make_unique<std::string>(key);
        entry.key = *entry.ownKey;
    }
    index.Add(position, hash);
    return position;
}

// Lines end in CR LF, as the server has always read them. Load takes only the CR right before
// an LF as part of the break, so a value that itself ends in CR survives a save and a reload.
std::string IniFile::Text() const {
    std::size_t size = 0;
    for (const Section& section : sections_) {
        if (section.KeyCount() == 0) {
            continue;
        }
        size += section.name.size() + 6;  // "[", "]\r\n" and the closing "\r\n"
        for (const Entry& entry : section.entries) {
            if (!entry.removed) {
                size += entry.key.size() + entry.value.size() + 3;
            }
        }
    }
    std::string out(size, '\0');
    char* at = out.data();
    const auto put = [&at](std::string_view text) {
        if (!text.empty()) {
            std::memcpy(at, text.data(), text.size());
            at += text.size();
        }
    };
    for (const Section& section : sections_) {
        if (section.KeyCount() == 0) {
            continue;
        }
        put("[");
        put(section.name);
        put("]\r\n");
        for (const Entry& entry : section.entries) {
            if (entry.removed) {
                continue;
            }
            put(entry.key);
            put("=");
            put(entry.value);
            put("\r\n");
        }
        put("\r\n");
    }
    return out;
}

bool IniFile::TextReadsBack() const {
    const auto holdsBreak = [](std::string_view text) {
        return text.find('\n') != std::string_view::npos;
    };
    for (const Section& section : sections_) {
        const std::string& name = section.name;
        // "[[a]" and "[a]]" both read back as "a".
        if (section.KeyCount() == 0 || holdsBreak(name) ||
            (!name.empty() && (name.front() == '[' || name.back() == ']'))) {
            return false;
        }
        for (const Entry& entry : section.entries) {
            if (entry.removed) {
                continue;
            }
            const std::string_view key = entry.key;
            const std::string_view value = entry.value;
            // The first '=' ends the key; "[a=b]" is a header.
            if (key.find('=') != std::string_view::npos || holdsBreak(key) || holdsBreak(value) ||
                (!key.empty() && key.front() == '[' && !value.empty() && value.back() == ']')) {
                return false;
            }
        }
    }
    return true;
}

bool IniFile::Save(int* error) const {
    return !RefusedAsUnreadable(error) && WriteFileAtomically(path_, Text(), error);
}

bool IniFile::SaveAsOwnFile(int* error) const {
    return !RefusedAsUnreadable(error) && WriteOwnFile(path_, Text(), error);
}

bool IniFile::RefusedAsUnreadable(int* error) const {
    if (Unreadable() && error != nullptr) {
        *error = loadError_;
    }
    return Unreadable();
}

std::string IniFile::GetString(const std::string& section, const std::string& key,
                               const std::string& defaultValue) {
    const int s = SectionSlot(section);
    if (s < 0) {
        lastError_ = "Unable to locate specified key.";
        return defaultValue;
    }
    const int k = KeySlot(s, key);
    if (k < 0) {
        lastError_ = "Unable to locate specified value.";
        return defaultValue;
    }
    return std::string(
        sections_[static_cast<std::size_t>(s)].entries[static_cast<std::size_t>(k)].value);
}

const std::string_view* IniFile::FindView(std::string_view section, std::string_view key) const {
    const int s = SectionSlot(section);
    const int k = KeySlot(s, key);
    if (k < 0) {
        return nullptr;
    }
    return &sections_[static_cast<std::size_t>(s)].entries[static_cast<std::size_t>(k)].value;
}

const std::string* IniFile::Find(const std::string& section, const std::string& key) const {
    const int s = SectionSlot(section);
    const int k = KeySlot(s, key);
    if (k < 0) {
        return nullptr;
    }
    const Entry& entry =
        sections_[static_cast<std::size_t>(s)].entries[static_cast<std::size_t>(k)];
    if (!entry.ownValue) {
        // The view keeps pointing at the same bytes in the merged text.
        entry.ownValue = std::make_unique<std::string>(entry.value);
    }
    return entry.ownValue.get();
}

int IniFile::GetInt(const std::string& section, const std::string& key,
                    const std::string& defaultValue) {
    return ReadInt(GetString(section, key, defaultValue));
}

bool IniFile::SetString(const std::string& section, const std::string& key,
                        const std::string& value, bool create) {
    if (HoldsLineBreakOrNul(section) || HoldsLineBreakOrNul(key) || HoldsLineBreakOrNul(value)) {
        return false;
    }
    int s = SectionSlot(section);
    if (s < 0) {
        if (!create) {
            return false;
        }
        s = AddSection(section);
    }
    if (!create && KeySlot(s, key) < 0) {
        return false;
    }
    EntryFor(s, key).SetValue(value, false);
    return true;
}

bool IniFile::SetInt(const std::string& section, const std::string& key, int value, bool create) {
    return SetString(section, key, std::to_string(value), create);
}

bool IniFile::RemoveKey(const std::string& section, const std::string& key) {
    const int s = SectionSlot(section);
    const int k = KeySlot(s, key);
    if (k < 0) {
        return false;
    }
    // Marked, not erased: the keys after it stay where they are, so removing many keys costs
    // each one a lookup. The marks go once they are as many as the keys that stay.
    Section& record = sections_[static_cast<std::size_t>(s)];
    Entry& entry = record.entries[static_cast<std::size_t>(k)];
    record.index.Remove(key, NameIndex::HashOf(key), [&record](int slot) {
        return record.entries[static_cast<std::size_t>(slot)].key;
    });
    entry.removed = true;
    entry.key = {};
    entry.value = {};
    entry.ownKey.reset();
    entry.ownValue.reset();
    ++record.removedCount;
    if (record.removedCount > record.KeyCount()) {
        record.Compact();
    }
    return true;
}

void IniFile::Section::Compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].removed) {
            continue;
        }
        if (kept != i) {
            entries[kept] = std::move(entries[i]);
        }
        ++kept;
    }
    entries.resize(kept);
    removedCount = 0;
    index.Clear();
    for (std::size_t i = 0; i < kept; ++i) {
        index.Add(static_cast<int>(i), NameIndex::HashOf(entries[i].key));
    }
}

int IniFile::FindSection(const std::string& name) const {
    return SectionSlot(name);
}

int IniFile::FindKey(int section, const std::string& name) const {
    const int slot = KeySlot(section, name);
    if (slot < 0) {
        return -1;
    }
    const Section& record = sections_[static_cast<std::size_t>(section)];
    if (record.removedCount == 0) {
        return slot;
    }
    // The marked slots before it do not count.
    int position = slot;
    for (int i = 0; i < slot; ++i) {
        position -= record.entries[static_cast<std::size_t>(i)].removed ? 1 : 0;
    }
    return position;
}

int IniFile::SectionSlot(std::string_view name) const {
    auto hit = sectionIndex_.find(Folded(name));
    return hit == sectionIndex_.end() ? -1 : hit->second;
}

int IniFile::KeySlot(int section, std::string_view name) const {
    if (section < 0 || static_cast<std::size_t>(section) >= sections_.size()) {
        return -1;
    }
    return sections_[static_cast<std::size_t>(section)].Slot(name, NameIndex::HashOf(name));
}

void IniFile::StoreAsRead(std::string_view section, std::string_view key, std::string_view value) {
    Store(section, key, value);
}

void IniFile::Store(std::string_view section, std::string_view key, std::string_view value) {
    int s = SectionSlot(section);
    if (s < 0) {
        s = AddSection(section);
    }
    EntryFor(s, key).SetValue(value, false);
}

int IniFile::AddSection(std::string_view name) {
    const int position = static_cast<int>(sections_.size());
    sections_.push_back(Section{std::string(name), {}, 0, {}});
    sectionIndex_.emplace(Folded(name), position);
    return position;
}

IniFile::Entry& IniFile::EntryFor(int section, std::string_view key) {
    Section& record = sections_[static_cast<std::size_t>(section)];
    const std::uint32_t hash = NameIndex::HashOf(key);
    int slot = record.Slot(key, hash);
    if (slot < 0) {
        slot = record.Add(key, hash, false);
    }
    return record.entries[static_cast<std::size_t>(slot)];
}

}  // namespace tolvar
