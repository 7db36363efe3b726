#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "network/SecretStore.h"

namespace tolvar {

// The desktop's secret store through QtKeychain, under the service name "tolvar-control". Its
// own file fallback stays off: where secrets go instead is the caller's choice, said in its
// dialog.
class KeychainStore : public SecretStore {
  public:
    KeychainStore();
    ~KeychainStore() override;

    void Read(const std::string& name, Done done) override;
    void Write(const std::string& name, const std::string& secret, Done done) override;
    void Remove(const std::string& name, Done done) override;

  private:
    enum class Service { kNotAsked, kAsking, kRuns, kNone };
    // Runs `then` once it is known whether a secret service runs on the session bus: without
    // one QtKeychain says only that it could not connect, which tells nothing.
    void WhenKnown(std::function<void(bool runs)> then);
    void Settle(bool runs);

    Service service_ = Service::kNotAsked;
    std::vector<std::function<void(bool runs)>> waiting_;
    int unanswered_ = 0;
    bool found_ = false;
    // Parent of every job under way: destroyed first, it cuts their connections.
    std::unique_ptr<QObject> owner_;
};

}  // namespace tolvar
