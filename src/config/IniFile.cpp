#include "config/IniFile.h"

#include <cerrno>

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
}

void IniFile::Merge(const std::string& content) {
    // Lines are views into the content, and the section of the lines that follow a header is
    // looked up once at the header, so a line costs a lookup of its key and nothing more.
    const std::string_view text = content;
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
        const std::string_view key = line.substr(0, equals);
        int slot = KeySlot(section, key);
        if (slot < 0) {
            slot = AddKey(section, key);
        }
        sections_[static_cast<std::size_t>(section)].values[static_cast<std::size_t>(slot)].assign(
            line.substr(equals + 1));
    }
}

// Lines end in CR LF, as the server has always read them. Load takes only the CR right before
// an LF as part of the break, so a value that itself ends in CR survives a save and a reload.
std::string IniFile::Text() const {
    std::size_t size = 0;
    for (const Section& section : sections_) {
        size += section.name.size() + 6;
        for (std::size_t i = 0; i < section.keyNames.size(); ++i) {
            size += section.keyNames[i].size() + section.values[i].size() + 3;
        }
    }
    std::string out;
    out.reserve(size);
    for (const Section& section : sections_) {
        if (section.KeyCount() == 0) {
            continue;
        }
        out += '[';
        out += section.name;
        out += "]\r\n";
        for (std::size_t i = 0; i < section.keyNames.size(); ++i) {
            if (section.removed[i]) {
                continue;
            }
            out += section.keyNames[i];
            out += '=';
            out += section.values[i];
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

bool IniFile::TextReadsBack() const {
    const auto holdsBreak = [](const std::string& text) {
        return text.find('\n') != std::string::npos;
    };
    for (const Section& section : sections_) {
        const std::string& name = section.name;
        // "[[a]" and "[a]]" both read back as "a".
        if (section.KeyCount() == 0 || holdsBreak(name) ||
            (!name.empty() && (name.front() == '[' || name.back() == ']'))) {
            return false;
        }
        for (std::size_t i = 0; i < section.keyNames.size(); ++i) {
            if (section.removed[i]) {
                continue;
            }
            const std::string& key = section.keyNames[i];
            const std::string& value = section.values[i];
            // The first '=' ends the key; "[a=b]" is a header.
            if (key.find('=') != std::string::npos || holdsBreak(key) || holdsBreak(value) ||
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
    return sections_[static_cast<std::size_t>(s)].values[static_cast<std::size_t>(k)];
}

const std::string* IniFile::Find(const std::string& section, const std::string& key) const {
    const int s = SectionSlot(section);
    const int k = KeySlot(s, key);
    if (k < 0) {
        return nullptr;
    }
    return &sections_[static_cast<std::size_t>(s)].values[static_cast<std::size_t>(k)];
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
    int k = KeySlot(s, key);
    if (k < 0) {
        if (!create) {
            return false;
        }
        k = AddKey(s, key);
    }
    sections_[static_cast<std::size_t>(s)].values[static_cast<std::size_t>(k)] = value;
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
    const auto slot = static_cast<std::size_t>(k);
    record.index.Remove(key, record.keyNames);
    record.removed[slot] = true;
    record.keyNames[slot] = std::string();
    record.values[slot] = std::string();
    ++record.removedCount;
    if (record.removedCount > record.KeyCount()) {
        record.Compact();
    }
    return true;
}

void IniFile::Section::Compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < keyNames.size(); ++i) {
        if (removed[i]) {
            continue;
        }
        if (kept != i) {
            keyNames[kept] = std::move(keyNames[i]);
            values[kept] = std::move(values[i]);
        }
        ++kept;
    }
    keyNames.resize(kept);
    values.resize(kept);
    removed.assign(kept, false);
    removedCount = 0;
    index.Clear();
    for (std::size_t i = 0; i < kept; ++i) {
        index.Add(static_cast<int>(i), keyNames);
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
        position -= record.removed[static_cast<std::size_t>(i)] ? 1 : 0;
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
    const Section& record = sections_[static_cast<std::size_t>(section)];
    return record.index.Find(name, record.keyNames);
}

void IniFile::StoreAsRead(const std::string& section, const std::string& key,
                          const std::string& value) {
    Store(section, key, value);
}

void IniFile::Store(std::string_view section, std::string_view key, std::string_view value) {
    int s = SectionSlot(section);
    if (s < 0) {
        s = AddSection(section);
    }
    int k = KeySlot(s, key);
    if (k < 0) {
        k = AddKey(s, key);
    }
    sections_[static_cast<std::size_t>(s)].values[static_cast<std::size_t>(k)].assign(value);
}

int IniFile::AddSection(std::string_view name) {
    const int position = static_cast<int>(sections_.size());
    sections_.push_back(Section{std::string(name), {}, {}, {}, 0, {}});
    sectionIndex_.emplace(Folded(name), position);
    return position;
}

int IniFile::AddKey(int section, std::string_view key) {
    Section& record = sections_[static_cast<std::size_t>(section)];
    const int position = static_cast<int>(record.keyNames.size());
    record.keyNames.emplace_back(key);
    record.values.emplace_back();
    record.removed.push_back(false);
    record.index.Add(position, record.keyNames);
    return position;
}

}  // namespace tolvar
