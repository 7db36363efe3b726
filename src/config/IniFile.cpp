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
std::string Folded(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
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
    std::string current;
    std::string::size_type start = 0;
    while (start < content.size()) {
        auto end = content.find('\n', start);
        std::string::size_type next = end == std::string::npos ? content.size() : end + 1;
        std::string::size_type length = (end == std::string::npos ? content.size() : end) - start;
        // Only a CR right before the LF belongs to the line break; one inside the line stays.
        if (end != std::string::npos && length > 0 && content[end - 1] == '\r') {
            --length;
        }
        std::string line(content, start, length);
        start = next;

        if (line.empty()) {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            auto first = line.find_first_not_of('[');
            auto last = line.find_last_not_of(']');
            current = (first == std::string::npos || last == std::string::npos || last < first)
                          ? std::string()
                          : line.substr(first, last - first + 1);
            continue;
        }
        auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;  // nothing this program writes; skipped rather than failing the load
        }
        Store(current, line.substr(0, equals), line.substr(equals + 1));
    }
}

// Lines end in CR LF, as the server has always read them. Load takes only the CR right before
// an LF as part of the break, so a value that itself ends in CR survives a save and a reload.
std::string IniFile::Text() const {
    std::string out;
    for (const Section& section : sections_) {
        if (section.keyNames.empty()) {
            continue;
        }
        out += '[';
        out += section.name;
        out += "]\r\n";
        for (std::size_t i = 0; i < section.keyNames.size(); ++i) {
            out += section.keyNames[i];
            out += '=';
            out += section.values[i];
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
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
    int s = FindSection(section);
    int k = FindKey(s, key);
    if (s < 0) {
        lastError_ = "Unable to locate specified key.";
        return defaultValue;
    }
    if (k < 0) {
        lastError_ = "Unable to locate specified value.";
        return defaultValue;
    }
    return sections_[static_cast<std::size_t>(s)].values[static_cast<std::size_t>(k)];
}

const std::string* IniFile::Find(const std::string& section, const std::string& key) const {
    const int s = FindSection(section);
    const int k = FindKey(s, key);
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
    int s = FindSection(section);
    if (s < 0) {
        if (!create) {
            return false;
        }
        s = AddSection(section);
    }
    int k = FindKey(s, key);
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
    int s = FindSection(section);
    int k = FindKey(s, key);
    if (s < 0 || k < 0) {
        return false;
    }
    Section& record = sections_[static_cast<std::size_t>(s)];
    record.keyNames.erase(record.keyNames.begin() + k);
    record.values.erase(record.values.begin() + k);
    record.index.erase(Folded(key));
    for (auto& [name, position] : record.index) {
        if (position > k) {
            --position;
        }
    }
    return true;
}

int IniFile::FindSection(const std::string& name) const {
    auto hit = sectionIndex_.find(Folded(name));
    return hit == sectionIndex_.end() ? -1 : hit->second;
}

int IniFile::FindKey(int section, const std::string& name) const {
    if (section < 0 || static_cast<std::size_t>(section) >= sections_.size()) {
        return -1;
    }
    const Section& record = sections_[static_cast<std::size_t>(section)];
    auto hit = record.index.find(Folded(name));
    return hit == record.index.end() ? -1 : hit->second;
}

void IniFile::StoreAsRead(const std::string& section, const std::string& key,
                          const std::string& value) {
    Store(section, key, value);
}

void IniFile::Store(const std::string& section, const std::string& key, const std::string& value) {
    int s = FindSection(section);
    if (s < 0) {
        s = AddSection(section);
    }
    int k = FindKey(s, key);
    if (k < 0) {
        k = AddKey(s, key);
    }
    sections_[static_cast<std::size_t>(s)].values[static_cast<std::size_t>(k)] = value;
}

int IniFile::AddSection(const std::string& name) {
    int position = static_cast<int>(sections_.size());
    sections_.push_back(Section{name, {}, {}, {}});
    sectionIndex_.emplace(Folded(name), position);
    return position;
}

int IniFile::AddKey(int section, const std::string& key) {
    Section& record = sections_[static_cast<std::size_t>(section)];
    int position = static_cast<int>(record.keyNames.size());
    record.keyNames.push_back(key);
    record.values.emplace_back();
    record.index.emplace(Folded(key), position);
    return position;
}

}  // namespace tolvar
