#pragma once

#include <string>
#include <vector>

extern char** environ;

namespace tolvar::bench {

// This process's environment with each "NAME=value" of `settings` in place of its own NAME, for
// a child that must run the same way in every round whatever the caller's session holds.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& setting : settings) {
            const std::size_t name = setting.find('=') + 1;
            replaced = replaced || text.compare(0, name, setting, 0, name) == 0;
        }
        if (!replaced) {
            environment.push_back(text);
        }
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    return environment;
}

}  // namespace tolvar::bench
