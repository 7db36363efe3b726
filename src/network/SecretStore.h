#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tolvar {

struct SecretAnswer {
    enum class Result {
        kDone,
        kNotFound,   // a read of a name with no secret
        kNoService,  // no secret store runs on this desktop
        kFailed,     // the store refused or failed: `error` says why, one line
    };
    Result result = Result::kFailed;
    std::string secret;  // what a read found
    std::string error;
};

// Passwords and tokens by a name, without a Qt type in sight. Every answer comes on the event
// loop of the thread that made the store, never inside the call that asked, and none once the
// store is destroyed: the desktop's store answers over D-Bus and may take long (it may ask
// the user to unlock it), so nothing waits on it.
class SecretStore {
  public:
    using Done = std::function<void(SecretAnswer)>;
    virtual ~SecretStore() = default;
    virtual void Read(const std::string& name, Done done) = 0;
    virtual void Write(const std::string& name, const std::string& secret, Done done) = 0;
    virtual void Remove(const std::string& name, Done done) = 0;
};

// The desktop's secret store (the Secret Service through QtKeychain), loaded with the network
// library on first use; null with `error` saying why when that library cannot be had.
std::unique_ptr<SecretStore> MakeKeychainStore(std::string& error);

}  // namespace tolvar
