#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvar::api {

// Secrets of the service: tokens from the system's random source, their digests (a token is
// stored and compared only as its digest) and comparisons that take the same time whatever
// matches.

// False when libsodium cannot start; nothing else here may be used then.
bool SecretsReady();
// `bytes` random bytes as URL-safe Base64 without padding (43 characters for 32 bytes).
std::string RandomToken(std::size_t bytes = 32);
// The BLAKE2b-256 digest of `token`, in hex. Tokens carry 256 random bits, so a fast digest is
// enough; passwords get Argon2id (PasswordHash).
std::string TokenDigest(std::string_view token);
bool SameSecret(std::string_view a, std::string_view b);
// Overwrites a secret's bytes before its string goes, so no copy of it lingers in freed memory.
void WipeSecret(std::string& secret);

}  // namespace tolvar::api
