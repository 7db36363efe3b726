// The smallest Qt Widgets program with a window like ours: a main window holding a tree of 20
// rows and four line edits. The start-up benchmark starts it beside the real program, built
// with the same flags, as the cost that any Qt Widgets program pays before its first paint.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/FirstPaintNotice.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    tolvar::FirstPaintNotice::InstallIfAsked(application);

    QMainWindow window;
    auto* centre = new QWidget(&window);
    auto* layout = new QVBoxLayout(centre);
    auto* tree = new QTreeWidget(centre);
    tree->setHeaderLabels({QStringLiteral("Num"), QStringLiteral("Name"), QStringLiteral("IP"),
                           QStringLiteral("Users")});
    tree->setRootIsDecorated(false);
    for (int row = 1; row <= 20; ++row) {
        tree->addTopLevelItem(new QTreeWidgetItem(
            {QString::number(row), QStringLiteral("Server %1").arg(row),
             QStringLiteral("192.0.2.%1").arg(row), QString::number(row * 37)}));
    }
    layout->addWidget(tree);
    for (int edit = 0; edit < 4; ++edit) {
        layout->addWidget(new QLineEdit(QString::number(edit * 100), centre));
    }
    window.setCentralWidget(centre);
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
