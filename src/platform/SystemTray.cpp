#include "platform/SystemTray.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QSystemTrayIcon>

#include "system/QtText.h"

namespace tolvar {

bool SystemTray::Available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

SystemTray::SystemTray(const QIcon& icon, const std::string& tip, QObject* parent)
    : QObject(parent), menu_(std::make_unique<QMenu>()) {
    restore_ = menu_->addAction(QStringLiteral("&Restore"));
    // Restore is the default item, as a double click on the icon does the same.
    menu_->setDefaultAction(restore_);
    connect(restore_, &QAction::triggered, this, &SystemTray::RestoreRequested);
    // The window waits hidden in the tray, so the way out of the program belongs here too.
    quit_ = menu_->addAction(QStringLiteral("Quit"));
    connect(quit_, &QAction::triggered, this, &SystemTray::QuitRequested);

    icon_ = new QSystemTrayIcon(icon, this);
    icon_->setToolTip(ToQString(tip));
    icon_->setContextMenu(menu_.get());
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                    Q_EMIT RestoreRequested();
                }
            });
    // Without a notification area there is nothing to show the icon in; the object stays
    // usable so the window need not care.
    if (Available()) {
        icon_->show();
    }
}

SystemTray::~SystemTray() {
    // The icon goes first: it refers to the menu, which this object owns.
    icon_->hide();
    delete icon_;
    icon_ = nullptr;
}

void SystemTray::Readd() {
    icon_->hide();
    if (Available()) {
        icon_->show();
    }
}

void SystemTray::ShowMessage(const std::string& title, const std::string& text) {
    lastMessage_ = text;
    icon_->showMessage(ToQString(title), ToQString(text), QSystemTrayIcon::Warning);
}

void SystemTray::SetTip(const std::string& tip) {
    icon_->setToolTip(ToQString(tip));
}

std::string SystemTray::Tip() const {
    return ToStdString(icon_->toolTip());
}

QMenu* SystemTray::Menu() const {
    return menu_.get();
}

bool SystemTray::Visible() const {
    return icon_->isVisible();
}

}  // namespace tolvar
