#pragma once

#include <string>
#include <string_view>

namespace tolvar::api {

// The operator's password is kept only as an Argon2id hash string (libsodium's
// crypto_pwhash_str, with its salt and costs inside). Both calls take tens of milliseconds and
// 64 MiB on purpose: they run on a worker, never on the network thread.

// Empty when the hash could not be made (memory).
std::string HashPassword(std::string_view password);
bool PasswordMatches(const std::string& hash, std::string_view password);

}  // namespace tolvar::api
