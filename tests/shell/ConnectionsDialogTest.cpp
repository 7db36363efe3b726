// The Connections dialog on the offscreen platform, its files in a temporary folder and the real
// tolvard over TLS: a connection typed in and kept, the certificate shown at first use and
// pinned by Accept, the connection chosen; every control labelled and named.
#include "shell/ConnectionsDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "remote/ServedTolvard.h"

namespace tolvar {
namespace {

using ::testing::HasSubstr;

template <class Widget>
Widget* Find(QDialog& dialog, const char* name) {
    auto* found = dialog.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Keeps the session bus away, so the secrets go to the file the test owns.
struct NoBus {
    explicit NoBus(const std::string& path) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
    }
    ~NoBus() { ::unsetenv("DBUS_SESSION_BUS_ADDRESS"); }
};

TEST(ConnectionsDialogTest, ATypedConnectionIsKeptItsCertificateAcceptedAndItIsChosen) {
    test::TempDir dir;
    const std::string fingerprint = test::ServedTolvard::MakeCertificate(dir.Path(), "service");
    ASSERT_FALSE(fingerprint.empty()) << "openssl made no certificate";
    test::TempDir folder;
    test::ServedTolvard::MakeServerFolder(folder.Path());
    test::ServedTolvard::ServeWithTls(folder.Path(), dir.Path(), "service");
    test::ServedTolvard tolvard(folder.Path());
    ASSERT_TRUE(tolvard.Start()) << tolvard.Output();
    NoBus noBus(dir.File("no-bus"));

    const std::string config = dir.File("config");
    ConnectionsDialog dialog(nullptr, config);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Typed through the keyboard alone, the mnemonics leading to each field, where the platform
    // lets the window be active (a headless compositor may not: there the fields are filled).
    const bool keys =
        QTest::qWaitForWindowActive(&dialog, 2000) && QApplication::activeWindow() == &dialog;
    const auto type = [&](Qt::Key mnemonic, const char* field, const QString& text) {
        if (keys) {
            QTest::keyClick(&dialog, mnemonic, Qt::AltModifier);
            QTest::keyClicks(QApplication::focusWidget(), text);
        } else {
            Find<QLineEdit>(dialog, field)->setText(text);
        }
    };
    const auto press = [&](Qt::Key mnemonic, const char* button) {
        if (keys) {
            QTest::keyClick(&dialog, mnemonic, Qt::AltModifier);
        } else {
            Find<QPushButton>(dialog, button)->click();
        }
    };
    type(Qt::Key_N, "name", QStringLiteral("box one"));
    type(Qt::Key_A, "address", QString::fromStdString(tolvard.Base()));
    type(Qt::Key_W, "secret", QStringLiteral("secret words"));
    press(Qt::Key_S, "save");
    auto* list = Find<QListWidget>(dialog, "connections");
    // A mnemonic clicks its button a moment later, as a click shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 1; }))
        << Find<QLabel>(dialog, "status")->text().toStdString();
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("box one"));
    auto* note = Find<QLabel>(dialog, "secretsNote");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return note->text().contains(QStringLiteral("readable by you alone"));
    })) << note->text().toStdString();
    EXPECT_THAT(test::ReadFile(config + "/tolvar-control/secrets.json"), HasSubstr("secret words"));
    EXPECT_THAT(test::ReadFile(config + "/tolvar-control/connections.json"),
                ::testing::Not(HasSubstr("secret words")));

    // Connect meets the certificate for the first time: shown, nothing pinned until accepted.
    press(Qt::Key_C, "connect");
    auto* certificate = Find<QLabel>(dialog, "certificate");
    auto* accept = Find<QPushButton>(dialog, "acceptCertificate");
    ASSERT_TRUE(test::AwaitWith(tolvard, [&] { return accept->isEnabled(); }))
        << certificate->text().toStdString();
    EXPECT_THAT(certificate->text().toStdString(), HasSubstr(fingerprint));
    EXPECT_FALSE(std::filesystem::exists(config + "/tolvar-control/known-services"));
    press(Qt::Key_E, "acceptCertificate");
    ASSERT_TRUE(test::AwaitWith(tolvard, [&] { return !dialog.isVisible(); }));
    ASSERT_TRUE(dialog.Chosen().has_value());
    EXPECT_EQ(dialog.Chosen()->connection.name, "box one");
    EXPECT_EQ(dialog.Chosen()->secret, "secret words");
    EXPECT_EQ(test::ReadFile(config + "/tolvar-control/known-services"),
              "127.0.0.1:" + std::to_string(tolvard.Port()) + " " + fingerprint + "\n");

    // Opened again, the list and the secret come back; Remove takes both away.
    ConnectionsDialog again(nullptr, config);
    auto* listAgain = Find<QListWidget>(again, "connections");
    ASSERT_EQ(listAgain->count(), 1);
    listAgain->setCurrentRow(0);
    auto* secret = Find<QLineEdit>(again, "secret");
    ASSERT_TRUE(QTest::qWaitFor([&] { return secret->text() == QStringLiteral("secret words"); }));
    Find<QPushButton>(again, "remove")->click();
    EXPECT_EQ(listAgain->count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return test::ReadFile(config + "/tolvar-control/secrets.json").find("secret words") ==
               std::string::npos;
    }));
}

TEST(ConnectionsDialogTest, EveryControlIsLabelledAndNamedForAssistiveTechnology) {
    test::TempDir dir;
    NoBus noBus(dir.File("no-bus"));
    ConnectionsDialog dialog(nullptr, dir.Path());
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        const bool editable = qobject_cast<QLineEdit*>(control) != nullptr ||
                              qobject_cast<QComboBox*>(control) != nullptr ||
                              qobject_cast<QListWidget*>(control) != nullptr;
        if (editable && control->parentWidget() == &dialog) {
            EXPECT_FALSE(control->accessibleName().isEmpty())
                << control->objectName().toStdString();
            bool labelled = false;
            for (QLabel* label : dialog.findChildren<QLabel*>()) {
                labelled = labelled || label->buddy() == control;
            }
            EXPECT_TRUE(labelled) << control->objectName().toStdString();
        }
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_TRUE(button->text().contains(QLatin1Char('&')) ||
                        button->text() == QStringLiteral("Close"))
                << button->text().toStdString();
        }
    }
}

}  // namespace
}  // namespace tolvar
