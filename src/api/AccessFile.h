#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvar::api {

// Who may use the service: the operator's password hash and the scripts' tokens by name, each
// kept as its digest. Stored in "tolvard-access" beside "tolvar.ini", a file of the service's
// user alone, one entry a line:
//   password $argon2id$...
//   token NAME DIGEST
struct Access {
    std::string passwordHash;
    std::vector<std::pair<std::string, std::string>> tokens;  // name, digest
};

inline constexpr const char* kAccessFileName = "tolvard-access";
// Where a password the service made itself is written for the operator to read once.
inline constexpr const char* kFirstPasswordFileName = "tolvard-password";
inline constexpr std::size_t kAccessFileLimit = 64 * 1024;
inline constexpr std::size_t kTokenLimit = 256;

// A token's name: 1-64 letters, digits, '.', '_' or '-', so it is one word in the file.
bool ValidTokenName(std::string_view name);

// The entries of the file's text; nullopt with the reason (and its line) when the text is not
// what the service writes: a damaged file is refused whole, never half-read.
std::optional<Access> ParseAccess(std::string_view text, std::string& error);
std::string AccessText(const Access& access);

// Reads `path`; a missing file is an empty Access. False with the reason otherwise.
bool LoadAccess(const std::string& path, Access& access, std::string& error);
bool SaveAccess(const std::string& path, const Access& access, std::string& error);

}  // namespace tolvar::api
