#include "IniReader.h"

#include <fstream>

namespace esim {

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool IniReader::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string section;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            const std::size_t first = line.find_first_not_of('[');
            const std::size_t last = line.find_last_not_of(']');
            section = (first == std::string::npos || last < first)
                          ? std::string()
                          : line.substr(first, last - first + 1);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        if (Entry* existing = FindEntry(section, key)) {
            existing->value = std::move(value);
        } else {
            entries_.push_back(Entry{section, key, std::move(value)});
        }
    }
    return true;
}

IniReader::Entry* IniReader::FindEntry(std::string_view section, std::string_view key) {
    for (Entry& entry : entries_) {
        if (EqualsIgnoreCase(entry.section, section) && EqualsIgnoreCase(entry.key, key)) {
            return &entry;
        }
    }
    return nullptr;
}

const IniReader::Entry* IniReader::FindEntry(std::string_view section, std::string_view key) const {
    for (const Entry& entry : entries_) {
        if (EqualsIgnoreCase(entry.section, section) && EqualsIgnoreCase(entry.key, key)) {
            return &entry;
        }
    }
    return nullptr;
}

std::optional<std::string> IniReader::Find(std::string_view section, std::string_view key) const {
    if (const Entry* entry = FindEntry(section, key)) {
        return entry->value;
    }
    return std::nullopt;
}

std::string IniReader::Get(std::string_view section, std::string_view key,
                           std::string_view fallback) const {
    std::optional<std::string> value = Find(section, key);
    return value ? *value : std::string(fallback);
}

}  // namespace esim
