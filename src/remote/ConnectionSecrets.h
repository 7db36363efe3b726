#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "network/SecretStore.h"

namespace tolvar {

// The passwords and tokens of the connections, by connection name: in the desktop's secret
// store, or only where none runs (or its library cannot be had), in a file of the user alone,
// "<configuration folder>/tolvar-control/secrets.json" (0600). Which of the two holds them is
// known after the first answer, for the dialog to say.
class ConnectionSecrets {
  public:
    enum class Place { kNotYetKnown, kSecretStore, kFile };
    static constexpr std::size_t kMostFileBytes = 1024 * 1024;
    // Runs its work on a later turn of the event loop: the file's answers come as late as the
    // desktop store's, never inside the call that asked.
    using Later = std::function<void(std::function<void()>)>;

    static std::string DefaultFilePath(const std::string& configDirectory = {});

    // `keychain` may be null: then the file holds the secrets.
    ConnectionSecrets(std::unique_ptr<SecretStore> keychain, std::string filePath, Later later);

    Place Where() const { return place_; }
    const std::string& FilePath() const { return filePath_; }

    void Read(const std::string& name, SecretStore::Done done);
    void Write(const std::string& name, const std::string& secret, SecretStore::Done done);
    void Remove(const std::string& name, SecretStore::Done done);

  private:
    enum class Job { kRead, kWrite, kRemove };
    void Do(Job job, const std::string& name, const std::string& secret, SecretStore::Done done);
    SecretAnswer InFile(Job job, const std::string& name, const std::string& secret);

    std::unique_ptr<SecretStore> keychain_;
    std::string filePath_;
    Later later_;
    Place place_ = Place::kNotYetKnown;
    // Cut by the destructor, so no answer of the file reaches a caller that went with it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tolvar
