// Writes the program's drawn icon as PNG files of the given sizes, so the desktop shows the same
// picture as the window: icon-export <directory> <size>... writes <directory>/<size>.png.
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

#include "platform/ProgramIcons.h"

int main(int argc, char** argv) {
    // Drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 3) {
        std::fputs("usage: icon-export <directory> <size>...\n", stderr);
        return 2;
    }
    const QIcon icon = tolvar::ProgramIcon();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString path = QString::fromUtf8(argv[1]) + QStringLiteral("/%1.png").arg(size);
        const QPixmap pixmap = icon.pixmap(QSize(size, size));
        if (size <= 0 || pixmap.size() != QSize(size, size) || !pixmap.save(path, "PNG")) {
            std::fprintf(stderr, "icon-export: cannot write %s\n", path.toUtf8().constData());
            return 1;
        }
    }
    return 0;
}
