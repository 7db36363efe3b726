// The library's own box for the file text, on real widgets (offscreen platform).
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Velidex/Velidex.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace {

using tolvar::test::TempDir;
using tolvar::test::WriteFile;

char appName[] = "velidex-box-test";
char* appArgv[] = {appName, nullptr};

struct SeenBox {
    bool found = false;
    bool modal = false;
    bool owned = true;
    QString title;
    QString accessibleName;
    QString text;
    QString textName;
    bool readOnly = false;
    int buttons = 0;
    QString okName;
    int height = 0;
    int scrollRange = 0;
};

// Waits for the box inside its modal loop, notes what it shows and presses OK; if no box comes,
// closes every window so that the test fails instead of hanging.
void AnswerTheBox(QApplication& app, SeenBox& seen) {
    auto* poll = new QTimer(&app);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, &app, [poll, &seen] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        seen.found = true;
        seen.modal = box->isModal();
        seen.owned = box->parentWidget() != nullptr;
        seen.title = box->windowTitle();
        seen.accessibleName = box->accessibleName();
        seen.height = box->frameGeometry().height();
        if (auto* view = box->findChild<QPlainTextEdit*>()) {
            seen.text = view->toPlainText();
            seen.textName = view->accessibleName();
            seen.readOnly = view->isReadOnly();
            seen.scrollRange = view->verticalScrollBar()->maximum();
        }
        seen.buttons = static_cast<int>(box->findChildren<QPushButton*>().size());
        if (auto* buttons = box->findChild<QDialogButtonBox*>()) {
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
                seen.okName = ok->accessibleName();
                ok->click();
            }
        }
    });
    poll->start();
    QTimer::singleShot(30000, &app, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            window->close();
        }
    });
}

TEST(VelidexMessageBox, ShowsTheFileTextModallyWithinTheScreen) {
    int argc = 1;
    QApplication app(argc, appArgv);
    QApplication::setApplicationDisplayName(QStringLiteral("Box Test"));
    CVelidex::SetMessagePresenter(nullptr);

    TempDir dir;
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "add('192.0.2." + std::to_string(i % 250) + "','4661','Server','Line')\r\n";
    }
    WriteFile(dir.File("Velidex.txt"), text);

    SeenBox seen;
    AnswerTheBox(app, seen);
    CVelidex list;
    ASSERT_TRUE(list.OpenVelidexFile(dir.File("Velidex.txt").c_str()));

    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.modal);
    EXPECT_FALSE(seen.owned);
    EXPECT_EQ(seen.title, QStringLiteral("Box Test"));
    EXPECT_FALSE(seen.accessibleName.isEmpty());
    EXPECT_FALSE(seen.textName.isEmpty());
    EXPECT_FALSE(seen.okName.isEmpty());
    EXPECT_TRUE(seen.readOnly);
    EXPECT_EQ(seen.buttons, 1);
    // The line breaks arrive joined; the box shows the file's first lines up to 64 KiB and says
    // how much it leaves out.
    std::string joined = text;
    for (auto at = joined.find("\r\n"); at != std::string::npos; at = joined.find("\r\n", at)) {
        joined.erase(at, 1);
    }
    const std::string part = joined.substr(0, joined.rfind('\n', 65535) + 1);
    EXPECT_EQ(seen.text, QString::fromStdString(part + "[The rest of the file is not shown: " +
                                                std::to_string(joined.size() - part.size()) +
                                                " more bytes.]"));
    EXPECT_GT(seen.scrollRange, 0);
    EXPECT_LE(seen.height, QGuiApplication::primaryScreen()->availableGeometry().height());

    std::string a, b, c, d;
    EXPECT_TRUE(list.GetNextEntry(a, b, c, d));
}

TEST(VelidexMessageBox, NoBoxOffTheWidgetThreadOrWithoutWidgets) {
    TempDir dir;
    WriteFile(dir.File("Velidex.txt"), "add('a','b','c','d')");
    CVelidex::SetMessagePresenter(nullptr);
    {
        int argc = 1;
        QCoreApplication app(argc, appArgv);
        CVelidex list;
        EXPECT_TRUE(list.OpenVelidexFile(dir.File("Velidex.txt").c_str()));
    }
    {
        int argc = 1;
        QApplication app(argc, appArgv);
        bool opened = false;
        std::thread worker([&] {
            CVelidex list;
            opened = list.OpenVelidexFile(dir.File("Velidex.txt").c_str());
        });
        worker.join();
        EXPECT_TRUE(opened);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }
}

}  // namespace
