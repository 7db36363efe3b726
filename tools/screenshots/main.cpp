// Renders the control panel's pages, its stopping dialog and its other dialogs into PNG
// files, for a look at the program on a machine without a desktop (under a virtual display) and
// for the README.
// It runs the real main window in the current directory, like the program, but answers every
// message box at once so that nothing waits for a click.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <iterator>
#include <string>

#include "Velidex/Velidex.h"
#include "monitor/ColumnTables.h"
#include "platform/DialogBase.h"
#include "platform/MessageBoxes.h"
#include "platform/NavigationBar.h"
#include "platform/RecordingPresenter.h"
#include "platform/ReportList.h"
#include "seed/ServerListAddress.h"
#include "shell/MainDialog.h"
#include "shell/PageBase.h"
#include "shell/SeedServerDialog.h"
#include "shell/SortByColumn.h"
#include "shell/Startup.h"
#include "shell/StoppingDialog.h"
#include "shell/TextLocalizer.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/ServerPageIds.h"

namespace {

constexpr const char* kPageFiles[] = {"1-server",        "2-advanced-server", "3-clients",
                                      "4-known-servers", "5-server-stats",    "6-about",
                                      "7-console"};
static_assert(std::size(kPageFiles) == tolvar::MainDialog::kPageCount);

// The dialogs that the pages open, each as its template localizes it: from its first control,
// with its caption from the language library.
struct OtherDialog {
    const tolvar::DialogTemplate& (*dialog)();
    int firstId;
    int captionId;
    const char* file;
};

constexpr OtherDialog kOtherDialogs[] = {
    {&tolvar::SendMessageDialogTemplate, 1040, 46, "send-message-dialog"},
    {&tolvar::DialupDialogTemplate, 1040, 38, "dialup-dialog"},
};

void ClickItem(tolvar::DialogBase& dialog, int id) {
    if (auto* button = dialog.ItemAs<QAbstractButton>(id)) {
        button->click();
    }
}

// Fetches the server list the demo's list server offers, as Select would, without a dialog that
// waits for a click. False when none came within a few seconds.
bool FetchServerList(tolvar::SettingsStore& settings) {
    CVelidex velidex;
    const std::string url = tolvar::ServerListUrl(settings, velidex.GetURL());
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(QString::fromStdString(url))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    if (ok) {
        QFile file(QString::fromUtf8(tolvar::kServerListFile));
        ok = file.open(QIODevice::WriteOnly) && file.write(reply->readAll()) >= 0;
    }
    reply->deleteLater();
    return ok;
}

// A dark palette of the kind dark desktop themes use.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(55, 55, 60));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(60, 120, 200));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    dark.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
    }
    return dark;
}

bool Save(QWidget& window, const QString& path) {
    QApplication::processEvents();
    QTest::qWait(100);
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(QDir(path).absolutePath()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The window remembers its place in the user's settings; pictures are taken at the size the
    // program opens with, and leave the user's settings alone.
    QTemporaryDir configHome;
    if (configHome.isValid()) {
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tolvar::kApplicationTitle));
    if (argc != 2) {
        std::fprintf(stderr, "usage: tolvar-screenshots OUTPUT_DIRECTORY\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(output)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }

    tolvar::RecordingPresenter boxes;
    // The demo's settings, as the program's start-up reads them.
    tolvar::SettingsStore settings;
    tolvar::Localizer().LoadLanguageLibrary(settings);
    tolvar::ServerExePath serverExe(tolvar::ReadServerExe(settings));

    bool ok = true;
    {
        tolvar::MainDialog window(serverExe, settings);
        window.Create();
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            std::fprintf(stderr, "the main window did not come up\n");
            return 1;
        }
        // Started from the Server page as an operator would, so the monitoring pages show the
        // stand-in's servers, clients and statistics.
        window.ShowPage(0);
        ClickItem(*window.Page(0), tolvar::server_page::kIdStart);
        if (!QTest::qWaitFor([&] { return window.Session().IsRunning(); }, 5000)) {
            std::fprintf(stderr, "the server did not start; the monitoring pages stay empty\n");
        }
        QTest::qWait(300);
        for (int page = 0; page < tolvar::MainDialog::kPageCount; ++page) {
            window.ShowPage(page);
            window.Bar()->SetHighlightedItem(page);
            if (page >= 2 && page <= 4) {
                // Every monitoring page has its Refresh button under the same id; the answer
                // comes after the channel's first wait of half a second. The statistics page
                // asks a few times, so its plot has a course to show.
                const int refreshes = page == 4 ? 4 : 1;
                for (int i = 0; i < refreshes; ++i) {
                    ClickItem(*window.Page(page), tolvar::clients_page::kIdRefresh);
                    QTest::qWait(1500);
                }
            }
            const QString name = QString::fromUtf8(kPageFiles[page]);
            ok = Save(window, output + QStringLiteral("/page-%1.png").arg(name)) && ok;
        }

        tolvar::StoppingDialog stopping(&window);
        stopping.Create();
        stopping.show();
        if (QTest::qWaitForWindowExposed(&stopping)) {
            ok = Save(stopping, output + QStringLiteral("/stopping-dialog.png")) && ok;
        }
        stopping.hide();

        // The seed dialog filled from the demo's list and sorted by its first column, as an
        // operator sees it after Select.
        if (FetchServerList(settings)) {
            CVelidex::SetMessagePresenter([](const std::string&) {});
            tolvar::SeedServerDialog seed(&window);
            seed.Create();
            // The rows come in on later turns of the event loop.
            ok = QTest::qWaitFor([&seed] { return !seed.Filling(); }, 30000) && ok;
            if (tolvar::ReportList* list = seed.Report(1015)) {
                tolvar::SortByColumn(*list, 0, tolvar::kSeedServerColumns);
            }
            seed.show();
            if (QTest::qWaitForWindowExposed(&seed)) {
                ok = Save(seed, output + QStringLiteral("/seed-server-dialog.png")) && ok;
            }
            seed.hide();
        } else {
            std::fprintf(stderr, "no server list from the list server; no seed dialog picture\n");
        }

        for (const OtherDialog& other : kOtherDialogs) {
            tolvar::DialogBase dialog(other.dialog(), &window);
            dialog.Create();
            tolvar::Localizer().LocalizeControls(&dialog, other.firstId);
            tolvar::Localizer().SetWindowCaption(&dialog, other.captionId);
            dialog.show();
            if (QTest::qWaitForWindowExposed(&dialog)) {
                const QString name = QString::fromUtf8(other.file);
                ok = Save(dialog, output + QStringLiteral("/%1.png").arg(name)) && ok;
            }
            dialog.hide();
        }

        // The clients page with the room of a maximized window. Without a window manager
        // (the virtual display) nobody maximizes, so the window takes the screen's room itself.
        const QSize normal = window.size();
        window.showMaximized();
        QTest::qWait(300);
        if (window.screen() != nullptr && window.size() == normal) {
            window.showNormal();
            window.resize(window.screen()->availableGeometry().size() * 3 / 4);
            QTest::qWait(300);
        }
        window.ShowPage(2);
        window.Bar()->SetHighlightedItem(2);
        ok = Save(window, output + QStringLiteral("/page-3-clients-maximized.png")) && ok;
        window.showNormal();
        window.resize(normal);
        QTest::qWait(300);

        // The Server page under a dark palette, as a dark desktop theme gives it.
        const QPalette light = QApplication::palette();
        QApplication::setPalette(DarkPalette());
        window.ShowPage(0);
        window.Bar()->SetHighlightedItem(0);
        ok = Save(window, output + QStringLiteral("/page-1-server-dark.png")) && ok;
        QApplication::setPalette(light);

        window.ShowPage(0);
        window.RequestClose();
    }
    for (const std::string& text : boxes.Texts()) {
        std::fprintf(stderr, "message box: %s\n", text.c_str());
    }
    return ok ? 0 : 1;
}
