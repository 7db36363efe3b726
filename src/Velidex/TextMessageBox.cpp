#include "Velidex/TextMessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace velidex {

namespace {

constexpr int kPreferredWidth = 640;
constexpr int kPreferredHeight = 480;

}  // namespace

void ShowTextMessageBox(const std::string& text) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Widgets exist only in a widget application and only on its thread; a console caller or a
    // worker thread reads the list without a box.
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        return;
    }

    QDialog box;
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setAccessibleName(QStringLiteral("Server list file"));
    box.setModal(true);

    auto* layout = new QVBoxLayout(&box);
    auto* view = new QPlainTextEdit(&box);
    view->setAccessibleName(QStringLiteral("Server list file text"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    layout->addWidget(view);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);

    // The text scrolls inside the box; the box itself never outgrows the screen it opens on.
    // (The out-of-line Qt overloads keep Qt's inline helpers out of the library's exports.)
    QSize size(kPreferredWidth, kPreferredHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableGeometry().size();
        box.setMaximumSize(available.width(), available.height());
        size = size.boundedTo(available);
    }
    box.resize(size);
    box.exec();
}

}  // namespace velidex
