#include "api/LoginSessions.h"

#include "api/SecretText.h"

namespace tolvar::api {

LoginSessions::Opened LoginSessions::Open(Clock::time_point now) {
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        it = now - it->second.used >= rules_.idle ? sessions_.erase(it) : std::next(it);
    }
    while (sessions_.size() >= rules_.sessions) {
        auto oldest = sessions_.begin();
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
            if (it->second.used < oldest->second.used)
                oldest = it;
        }
        sessions_.erase(oldest);
    }
    Opened opened{RandomToken(), RandomToken()};
    sessions_[TokenDigest(opened.cookie)] = Session{opened.csrf, now};
    return opened;
}

std::optional<std::string> LoginSessions::Touch(const std::string& cookie, Clock::time_point now) {
    if (cookie.empty())
        return std::nullopt;
    auto it = sessions_.find(TokenDigest(cookie));
    if (it == sessions_.end())
        return std::nullopt;
    if (now - it->second.used >= rules_.idle) {
        sessions_.erase(it);
        return std::nullopt;
    }
    it->second.used = now;
    return it->second.csrf;
}

void LoginSessions::Close(const std::string& cookie) {
    sessions_.erase(TokenDigest(cookie));
}

}  // namespace tolvar::api
