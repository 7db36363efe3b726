#include "platform/SystemTray.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QSystemTrayIcon>

#include "system/QtText.h"
#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {

bool SystemTray::Available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

SystemTray::SystemTray(const QIcon& icon, const std::string& tip, QObject* parent)
    : QObject(parent), menu_(std::make_unique<QMenu>()) {
    const MenuTexts texts;
    showHide_ = menu_->addAction(ToQString(texts.showHide));
    // The first item is the default, as a click on the icon restores too.
    menu_->setDefaultAction(showHide_);
    connect(showHide_, &QAction::triggered, this, &SystemTray::ShowHideRequested);
    menu_->addSeparator();
    start_ = menu_->addAction(ToQString(texts.start));
    connect(start_, &QAction::triggered, this, &SystemTray::StartRequested);
    stop_ = menu_->addAction(ToQString(texts.stop));
    connect(stop_, &QAction::triggered, this, &SystemTray::StopRequested);
    console_ = menu_->addAction(ToQString(texts.console));
    connect(console_, &QAction::triggered, this, &SystemTray::ConsoleRequested);
    menu_->addSeparator();
    // The window may wait hidden in the tray, so the way out of the program belongs here too.
    quit_ = menu_->addAction(ToQString(texts.quit));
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

void SystemTray::ShowMessage(const std::string& title, const std::string& text, bool warning) {
    lastMessage_ = text;
    icon_->showMessage(ToQString(title), ToQString(text),
                       warning ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information);
}

void SystemTray::SetIcon(const QIcon& icon) {
    icon_->setIcon(icon);
}

void SystemTray::SetMenu(const MenuTexts& texts, bool startEnabled, bool stopEnabled) {
    showHide_->setText(ToQString(texts.showHide));
    start_->setText(ToQString(texts.start));
    stop_->setText(ToQString(texts.stop));
    console_->setText(ToQString(texts.console));
    quit_->setText(ToQString(texts.quit));
    start_->setEnabled(startEnabled);
    stop_->setEnabled(stopEnabled);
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
