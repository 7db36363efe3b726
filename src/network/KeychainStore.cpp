#include "network/KeychainStore.h"

#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

namespace tolvar {
namespace {

constexpr char kService[] = "tolvar-control";
// The bus names of the stores QtKeychain speaks to: the Secret Service, and KWallet.
constexpr const char* kStoreNames[] = {"org.freedesktop.secrets", "org.kde.kwalletd5",
                                       "org.kde.kwalletd6"};

SecretAnswer NoService() {
    SecretAnswer answer;
    answer.result = SecretAnswer::Result::kNoService;
    answer.error = "no secret service runs on this desktop";
    return answer;
}

SecretAnswer AnswerOf(const QKeychain::Job& job) {
    SecretAnswer answer;
    switch (job.error()) {
        case QKeychain::NoError:
            answer.result = SecretAnswer::Result::kDone;
            return answer;
        case QKeychain::EntryNotFound:
            answer.result = SecretAnswer::Result::kNotFound;
            return answer;
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
            answer.result = SecretAnswer::Result::kNoService;
            break;
        default:
            answer.result = SecretAnswer::Result::kFailed;
            break;
    }
    answer.error = job.errorString().simplified().toStdString();
    if (answer.error.empty()) {
        answer.error = "the secret store failed";
    }
    return answer;
}

// Starts `job` (owned by `owner`) and hands its answer to `done` on a later turn.
void Start(QKeychain::Job* job, SecretStore::Done done,
           std::function<void(SecretAnswer&)> more = {}) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job->parent(),
                     [done = std::move(done), more = std::move(more)](QKeychain::Job* ended) {
                         SecretAnswer answer = AnswerOf(*ended);
                         if (more && answer.result == SecretAnswer::Result::kDone) {
                             more(answer);
                         }
                         if (done) {
                             done(std::move(answer));
                         }
                     });
    job->start();
}

}  // namespace

KeychainStore::KeychainStore() : owner_(std::make_unique<QObject>()) {}

KeychainStore::~KeychainStore() = default;

void KeychainStore::WhenKnown(std::function<void(bool runs)> then) {
    if (service_ == Service::kRuns || service_ == Service::kNone) {
        QTimer::singleShot(
            0, owner_.get(),
            [then = std::move(then), runs = service_ == Service::kRuns] { then(runs); });
        return;
    }
    waiting_.push_back(std::move(then));
    if (service_ == Service::kAsking) {
        return;
    }
    service_ = Service::kAsking;
    // Both questions go without waiting: a store that is running, or one the bus starts on
    // demand.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QTimer::singleShot(0, owner_.get(), [this] { Settle(false); });
        return;
    }
    unanswered_ = 2;
    found_ = false;
    for (const char* method : {"ListNames", "ListActivatableNames"}) {
        const QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(method));
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, 10000), owner_.get());
        QObject::connect(
            watcher, &QDBusPendingCallWatcher::finished, owner_.get(), [this, watcher] {
                const QDBusPendingReply<QStringList> names = *watcher;
                watcher->deleteLater();
                for (const char* store : kStoreNames) {
                    found_ = found_ || (names.isValid() &&
                                        names.value().contains(QString::fromLatin1(store)));
                }
                if (--unanswered_ == 0) {
                    Settle(found_);
                }
            });
    }
}

void KeychainStore::Settle(bool runs) {
    service_ = runs ? Service::kRuns : Service::kNone;
    std::vector<std::function<void(bool)>> waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& then : waiting) {
        then(runs);
    }
}

void KeychainStore::Read(const std::string& name, Done done) {
    WhenKnown([this, name, done = std::move(done)](bool runs) mutable {
        if (!runs) {
            done(NoService());
            return;
        }
        auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kService), owner_.get());
        job->setKey(QString::fromStdString(name));
        Start(job, std::move(done),
              [job](SecretAnswer& answer) { answer.secret = job->textData().toStdString(); });
    });
}

void KeychainStore::Write(const std::string& name, const std::string& secret, Done done) {
    WhenKnown([this, name, secret, done = std::move(done)](bool runs) mutable {
        if (!runs) {
            done(NoService());
            return;
        }
        auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(kService), owner_.get());
        job->setKey(QString::fromStdString(name));
        job->setTextData(QString::fromStdString(secret));
        Start(job, std::move(done));
    });
}

void KeychainStore::Remove(const std::string& name, Done done) {
    WhenKnown([this, name, done = std::move(done)](bool runs) mutable {
        if (!runs) {
            done(NoService());
            return;
        }
        auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kService), owner_.get());
        job->setKey(QString::fromStdString(name));
        Start(job, std::move(done));
    });
}

}  // namespace tolvar
