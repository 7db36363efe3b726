#pragma once

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace tolvar::test {

// This process's environment with `changes` applied: "NAME=value" sets NAME, "NAME=" alone
// removes it. Sorted by name, for execve.
inline std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes) {
    std::map<std::string, std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        entries[text.substr(0, text.find('='))] = text;
    }
    for (const std::string& change : changes) {
        const std::size_t equals = change.find('=');
        const std::string name = change.substr(0, equals);
        if (equals == change.size() - 1) {
            entries.erase(name);
        } else {
            entries[name] = change;
        }
    }
    std::vector<std::string> merged;
    for (const auto& [name, entry] : entries) {
        merged.push_back(entry);
    }
    return merged;
}

// The null-terminated pointer array execve takes; valid while `texts` is.
inline std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace tolvar::test
