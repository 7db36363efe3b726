#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace esim {

// Read-only view of "tolvar.ini": the server only ever looks values up, so the file is kept as a
// flat list of (section, key, value). Section and key names match without regard to ASCII case,
// a later duplicate replaces the earlier value, and a header line is "[" ... "]".
class IniReader {
  public:
    // False when the file cannot be opened; the reader then answers every lookup as missing.
    bool Load(const std::string& path);

    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::string Get(std::string_view section, std::string_view key,
                    std::string_view fallback) const;

  private:
    struct Entry {
        std::string section;
        std::string key;
        std::string value;
    };
    Entry* FindEntry(std::string_view section, std::string_view key);
    const Entry* FindEntry(std::string_view section, std::string_view key) const;

    std::vector<Entry> entries_;
};

// ASCII case-insensitive equality, as the server matches its section and key names.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace esim
