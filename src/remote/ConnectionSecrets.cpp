#include "remote/ConnectionSecrets.h"

#include <nlohmann/json.hpp>

#include "remote/PrivateFile.h"

namespace tolvar {
namespace {

using json = nlohmann::json;

SecretAnswer Failed(std::string why) {
    SecretAnswer answer;
    answer.result = SecretAnswer::Result::kFailed;
    answer.error = std::move(why);
    return answer;
}

}  // namespace

std::string ConnectionSecrets::DefaultFilePath(const std::string& configDirectory) {
    const std::string folder = ProgramConfigFolder(configDirectory);
    return folder.empty() ? std::string() : folder + "/secrets.json";
}

ConnectionSecrets::ConnectionSecrets(std::unique_ptr<SecretStore> keychain, std::string filePath,
                                     Later later)
    : keychain_(std::move(keychain)), filePath_(std::move(filePath)), later_(std::move(later)) {
    if (!keychain_) {
        place_ = Place::kFile;
    }
}

void ConnectionSecrets::Read(const std::string& name, SecretStore::Done done) {
    Do(Job::kRead, name, {}, std::move(done));
}

void ConnectionSecrets::Write(const std::string& name, const std::string& secret,
                              SecretStore::Done done) {
    Do(Job::kWrite, name, secret, std::move(done));
}

void ConnectionSecrets::Remove(const std::string& name, SecretStore::Done done) {
    Do(Job::kRemove, name, {}, std::move(done));
}

void ConnectionSecrets::Do(Job job, const std::string& name, const std::string& secret,
                           SecretStore::Done done) {
    if (place_ == Place::kFile) {
        later_(
            [this, alive = std::weak_ptr<bool>(alive_), job, name, secret, done = std::move(done)] {
                if (!alive.expired() && done) {
                    done(InFile(job, name, secret));
                }
            });
        return;
    }
    // The keychain's answers come on the event loop; the store goes with this object.
    SecretStore::Done answered = [this, job, name, secret,
                                  done = std::move(done)](SecretAnswer answer) mutable {
        if (answer.result == SecretAnswer::Result::kNoService) {
            place_ = Place::kFile;
            Do(job, name, secret, std::move(done));
            return;
        }
        place_ = Place::kSecretStore;
        if (done) {
            done(std::move(answer));
        }
    };
    switch (job) {
        case Job::kRead:
            keychain_->Read(name, std::move(answered));
            break;
        case Job::kWrite:
            keychain_->Write(name, secret, std::move(answered));
            break;
        case Job::kRemove:
            keychain_->Remove(name, std::move(answered));
            break;
    }
}

SecretAnswer ConnectionSecrets::InFile(Job job, const std::string& name,
                                       const std::string& secret) {
    std::string text;
    std::string error;
    bool exists = false;
    if (filePath_.empty()) {
        return Failed("no configuration folder for the secrets");
    }
    if (!ReadPrivateFile(filePath_, kMostFileBytes, text, exists, error)) {
        return Failed(error);
    }
    json document = exists ? json::parse(text, nullptr, false) : json::object();
    if (!document.is_object() ||
        (document.contains("secrets") && !document["secrets"].is_object())) {
        // Written over, the secrets it still holds would be lost.
        return Failed(filePath_ + " is damaged; it is left as it is");
    }
    json& secrets = document["secrets"];
    if (secrets.is_null()) {
        secrets = json::object();
    }
    SecretAnswer answer;
    answer.result = SecretAnswer::Result::kDone;
    switch (job) {
        case Job::kRead:
            if (!secrets.contains(name) || !secrets[name].is_string()) {
                answer.result = SecretAnswer::Result::kNotFound;
            } else {
                answer.secret = secrets[name].get<std::string>();
            }
            return answer;
        case Job::kWrite:
            secrets[name] = secret;
            break;
        case Job::kRemove:
            if (!secrets.contains(name)) {
                return answer;
            }
            secrets.erase(name);
            break;
    }
    if (!WritePrivateFile(filePath_,
                          document.dump(2, ' ', false, json::error_handler_t::replace) + "\n",
                          error)) {
        return Failed(error);
    }
    return answer;
}

}  // namespace tolvar
