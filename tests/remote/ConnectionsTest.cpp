// The list of connections and their secrets, in files of a temporary folder: the list kept and
// read back, what it refuses, a damaged file never written over; the secrets through the real
// QtKeychain on a desktop where no secret store runs (no session bus), so they go to the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "network/SecretStore.h"
#include "remote/ConnectionList.h"
#include "remote/ConnectionSecrets.h"

namespace tolvar {
namespace {

using ::testing::HasSubstr;

unsigned ModeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

TEST(ConnectionListTest, ItKeepsTheListForTheUserAloneAndReadsItBack) {
    test::TempDir dir;
    const std::string path = ConnectionList::DefaultPath(dir.Path());
    ConnectionList list(path);
    ASSERT_TRUE(list.Load());
    std::string error;
    ASSERT_TRUE(
        list.Put({"box one", "https://198.51.100.7:4680", Connection::Login::kPassword}, -1, error))
        << error;
    ASSERT_TRUE(list.Put({"here", "http://127.0.0.1:4680", Connection::Login::kToken}, -1, error));
    ASSERT_TRUE(
        list.Put({"box two", "https://198.51.100.8:4680", Connection::Login::kToken}, 0, error));
    ASSERT_TRUE(list.Put({"gone", "https://gone:1", Connection::Login::kToken}, -1, error));
    ASSERT_TRUE(list.Remove(2, error));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(test::ReadFile(path).find("secret"), std::string::npos);

    ConnectionList again(path);
    ASSERT_TRUE(again.Load()) << again.Problem();
    ASSERT_EQ(again.Items().size(), 2u);
    EXPECT_EQ(again.Items()[0].name, "box two");
    EXPECT_EQ(again.Items()[0].url, "https://198.51.100.8:4680");
    EXPECT_EQ(again.Items()[0].login, Connection::Login::kToken);
    EXPECT_EQ(again.Items()[1].name, "here");
}

TEST(ConnectionListTest, ItRefusesWhatItCannotKeepAndNeverWritesOverADamagedFile) {
    test::TempDir dir;
    ConnectionList list(dir.File("connections.json"));
    ASSERT_TRUE(list.Load());
    std::string error;
    ASSERT_TRUE(list.Put({"one", "https://one:4680", Connection::Login::kPassword}, -1, error));
    struct Case {
        Connection connection;
        int at;
        const char* said;
    };
    const std::vector<Case> cases = {
        {{"", "https://a:1", {}}, -1, "a name of one line"},
        {{"two\nlines", "https://a:1", {}}, -1, "a name of one line"},
        {{std::string(201, 'n'), "https://a:1", {}}, -1, "a name of one line"},
        {{"a", "ftp://a:1", {}}, -1, "an address such as"},
        {{"a", "https://", {}}, -1, "an address such as"},
        {{"a", "https://a b:1", {}}, -1, "an address such as"},
        {{"one", "https://b:1", {}}, -1, "another connection has this name"},
    };
    for (const Case& each : cases) {
        EXPECT_FALSE(list.Put(each.connection, each.at, error)) << each.connection.name;
        EXPECT_THAT(error, HasSubstr(each.said)) << each.connection.name;
    }
    // The same name in its own place is no clash.
    EXPECT_TRUE(list.Put({"one", "https://other:4680", {}}, 0, error)) << error;

    const std::string damaged = "{\"connections\": [{\"name\": \"mine\", \"url\": 7}]}\n";
    test::WriteFile(dir.File("damaged.json"), damaged);
    ConnectionList fromDamaged(dir.File("damaged.json"));
    EXPECT_FALSE(fromDamaged.Load());
    EXPECT_THAT(fromDamaged.Problem(), HasSubstr("damaged"));
    EXPECT_FALSE(fromDamaged.Put({"new", "https://new:1", {}}, -1, error));
    EXPECT_EQ(test::ReadFile(dir.File("damaged.json")), damaged);
}

// Points the session bus at nothing while it lives, so the desktop's store cannot be reached.
class NoSessionBus {
  public:
    explicit NoSessionBus(const std::string& socket) {
        if (const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
            before_ = now;
        }
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
    }
    ~NoSessionBus() {
        if (before_) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", before_->c_str(), 1);
        } else {
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
    }

  private:
    std::optional<std::string> before_;
};

TEST(ConnectionSecretsTest, WithoutASecretStoreTheSecretsGoToAFileOfTheUserAlone) {
    test::TempDir dir;
    NoSessionBus noBus(dir.File("no-bus"));
    std::string error;
    std::unique_ptr<SecretStore> keychain = MakeKeychainStore(error);
    ASSERT_NE(keychain, nullptr) << error;
    QObject context;
    ConnectionSecrets secrets(std::move(keychain), ConnectionSecrets::DefaultFilePath(dir.Path()),
                              [&context](std::function<void()> work) {
                                  QTimer::singleShot(0, &context, std::move(work));
                              });
    EXPECT_EQ(secrets.Where(), ConnectionSecrets::Place::kNotYetKnown);
    const auto await = [](std::optional<SecretAnswer>& answer) {
        return QTest::qWaitFor([&answer] { return answer.has_value(); }, 60000);
    };

    std::optional<SecretAnswer> wrote;
    secrets.Write("box one", "pass word", [&wrote](SecretAnswer got) { wrote = std::move(got); });
    EXPECT_FALSE(wrote.has_value()) << "answered inside the call";
    ASSERT_TRUE(await(wrote));
    EXPECT_EQ(wrote->result, SecretAnswer::Result::kDone) << wrote->error;
    EXPECT_EQ(secrets.Where(), ConnectionSecrets::Place::kFile);
    EXPECT_EQ(ModeOf(secrets.FilePath()), 0600u);

    std::optional<SecretAnswer> read;
    secrets.Read("box one", [&read](SecretAnswer got) { read = std::move(got); });
    EXPECT_FALSE(read.has_value()) << "answered inside the call";
    ASSERT_TRUE(await(read));
    EXPECT_EQ(read->result, SecretAnswer::Result::kDone) << read->error;
    EXPECT_EQ(read->secret, "pass word");

    std::optional<SecretAnswer> removed;
    secrets.Remove("box one", [&removed](SecretAnswer got) { removed = std::move(got); });
    ASSERT_TRUE(await(removed));
    std::optional<SecretAnswer> readAgain;
    secrets.Read("box one", [&readAgain](SecretAnswer got) { readAgain = std::move(got); });
    ASSERT_TRUE(await(readAgain));
    EXPECT_EQ(readAgain->result, SecretAnswer::Result::kNotFound);

    // A damaged file is left as it is: the secrets it holds are not written over.
    test::WriteFile(secrets.FilePath(), "{\"secrets\": [");
    std::optional<SecretAnswer> overDamaged;
    secrets.Write("box two", "x", [&overDamaged](SecretAnswer got) { overDamaged = got; });
    ASSERT_TRUE(await(overDamaged));
    EXPECT_EQ(overDamaged->result, SecretAnswer::Result::kFailed);
    EXPECT_EQ(test::ReadFile(secrets.FilePath()), "{\"secrets\": [");
}

}  // namespace
}  // namespace tolvar
