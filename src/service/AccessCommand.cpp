#include "service/AccessCommand.h"

#include <termios.h>
#include <unistd.h>

#include "api/AccessFile.h"
#include "api/PasswordHash.h"
#include "api/SecretText.h"

namespace tolvar {
namespace {

constexpr std::size_t kLongestPassword = 1024;

// One line of `in`, without its line feed; the echo off while a terminal types it.
bool ReadPassword(std::FILE* in, std::FILE* err, std::string& password) {
    const int fd = ::fileno(in);
    termios saved{};
    const bool terminal = ::isatty(fd) && ::tcgetattr(fd, &saved) == 0;
    if (terminal) {
        std::fputs("New password: ", err);
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    password.clear();
    int c = 0;
    bool tooLong = false;
    while ((c = std::fgetc(in)) != EOF && c != '\n') {
        if (password.size() >= kLongestPassword) {
            tooLong = true;
        } else {
            password += static_cast<char>(c);
        }
    }
    if (terminal) {
        ::tcsetattr(fd, TCSAFLUSH, &saved);
        std::fputs("\n", err);
    }
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return !tooLong;
}

}  // namespace

int RunAccessCommand(const ServiceCommandLine& line, const std::string& folder, std::FILE* in,
                     std::FILE* out, std::FILE* err) {
    if (!api::SecretsReady()) {
        std::fputs("tolvard: the library of secrets (libsodium) cannot start\n", err);
        return kServiceExitFailure;
    }
    const std::string path = folder + "/" + api::kAccessFileName;
    api::Access access;
    std::string error;
    if (!api::LoadAccess(path, access, error)) {
        std::fprintf(err, "tolvard: %s\n", error.c_str());
        return kServiceExitFailure;
    }
    switch (line.access) {
        case AccessCommand::kNone:
            return kServiceExitUsage;
        case AccessCommand::kSetPassword: {
            std::string password;
            const bool read = ReadPassword(in, err, password);
            if (!read || password.empty() || password.find('\0') != std::string::npos) {
                api::WipeSecret(password);
                std::fprintf(err, "tolvard: the password must be one line of 1 to %zu bytes\n",
                             kLongestPassword);
                return kServiceExitUsage;
            }
            access.passwordHash = api::HashPassword(password);
            api::WipeSecret(password);
            if (access.passwordHash.empty() || !api::SaveAccess(path, access, error)) {
                std::fprintf(err, "tolvard: the password is not set: %s\n",
                             error.empty() ? "no memory for its hash" : error.c_str());
                return kServiceExitFailure;
            }
            // The password the service made is no longer the password.
            ::unlink((folder + "/" + api::kFirstPasswordFileName).c_str());
            std::fputs("tolvard: the password is set; the service takes it at its next start\n",
                       err);
            return kServiceExitOk;
        }
        case AccessCommand::kNewToken: {
            if (!api::ValidTokenName(line.tokenName)) {
                std::fputs("tolvard: a token's name is 1 to 64 letters, digits, '.', '_' or '-'\n",
                           err);
                return kServiceExitUsage;
            }
            for (const auto& [name, digest] : access.tokens) {
                if (name == line.tokenName) {
                    std::fprintf(err, "tolvard: a token named '%s' exists already\n", name.c_str());
                    return kServiceExitUsage;
                }
            }
            if (access.tokens.size() >= api::kTokenLimit) {
                std::fputs("tolvard: there are too many tokens; revoke one first\n", err);
                return kServiceExitFailure;
            }
            std::string token = api::RandomToken();
            access.tokens.emplace_back(line.tokenName, api::TokenDigest(token));
            if (!api::SaveAccess(path, access, error)) {
                api::WipeSecret(token);
                std::fprintf(err, "tolvard: the token is not made: %s\n", error.c_str());
                return kServiceExitFailure;
            }
            // Shown this once: only its digest is kept.
            std::fprintf(out, "%s\n", token.c_str());
            api::WipeSecret(token);
            return kServiceExitOk;
        }
        case AccessCommand::kRevokeToken: {
            const auto before = access.tokens.size();
            std::erase_if(access.tokens,
                          [&](const auto& entry) { return entry.first == line.tokenName; });
            if (access.tokens.size() == before) {
                std::fprintf(err, "tolvard: there is no token named '%s'\n",
                             line.tokenName.c_str());
                return kServiceExitUsage;
            }
            if (!api::SaveAccess(path, access, error)) {
                std::fprintf(err, "tolvard: the token is not revoked: %s\n", error.c_str());
                return kServiceExitFailure;
            }
            std::fputs("tolvard: the token is revoked; the service drops it at its next start\n",
                       err);
            return kServiceExitOk;
        }
    }
    return kServiceExitUsage;
}

}  // namespace tolvar
