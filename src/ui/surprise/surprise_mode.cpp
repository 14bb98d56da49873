/*
 * Carries out the surprise: trigger() plain-minimises when secretOn is 0; otherwise it first runs
 * the optional launch, messenger and pager steps and then the chosen action (minimise, hide behind
 * a disguise, end, or flash). Two flags record the state: hidden_ while the windows sit behind the
 * tray icon or fallback window, and minimised_ after a surprise minimise. One lazily built menu
 * serves both kinds of disguise; its entries lead to returnFromTray and exitFromTray. Every step
 * that affects the others sends a notice first, and only while connected.
 */
#include "ui/surprise/surprise_mode.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSystemTrayIcon>

#include "net/texts.h"
#include "ui/surprise/disguise_icon.h"
#include "ui/surprise/disguise_window.h"
#include "ui/widgets/qt_text.h"

namespace orvel::ui {
namespace {

// Both the flash timer's period and how long each window alert lasts.
constexpr int ConspicuousPeriodMs = 200;

// Tolerates null, because the chat window's boxes are looked up by name and may be absent.
void SetBase(QWidget* widget, const QColor& colour) {
    if (!widget) return;
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Base, colour);
    widget->setPalette(colours);
}

}  // namespace

SurpriseMode::SurpriseMode(OrvelState& state, QWidget* chatWindow, QWidget* controllerWindow, SurpriseActions actions,
                           QObject* parent)
    : QObject(parent), state_(state), chat_(chatWindow), controller_(controllerWindow), actions_(std::move(actions)) {
    conspicuous_.setInterval(ConspicuousPeriodMs);
    connect(&conspicuous_, &QTimer::timeout, this, &SurpriseMode::flashOnce);
}

SurpriseMode::~SurpriseMode() = default;

QWidget* SurpriseMode::disguiseWindow() const { return fallback_.get(); }

void SurpriseMode::notify(const char* utf8Pattern) {
    // The pattern's %s is filled with the stored chat name; nothing is sent while unconnected.
    if (actions_.connected()) actions_.send(Text(utf8Pattern, {state_.settings.record.Get(field::chatName)}));
}

void SurpriseMode::trigger() {
    // With the secret options off, a surprise is always a plain minimise, whatever surpriseAction
    // holds.
    if (state_.settings.record.Get(field::secretOn) == 0) return minimise();
    secretSurprise();
}

void SurpriseMode::secretSurprise() {
    const SettingsRecord& r = state_.settings.record;
    if (r.Get(field::launchAppOn) != 0)
        actions_.launch(FromCp932(r.Get(field::appPath)), QProcess::splitCommand(FromCp932(r.Get(field::appArguments))));
    // The messenger and pager are opened only while connected.
    if (actions_.connected()) {
        if (r.Get(field::miniMessengerOn) != 0) actions_.openMessenger();
        if (r.Get(field::miniPagerOn) != 0) actions_.openPager();
    }
    // Any stored value outside the three named actions falls back to minimise.
    switch (static_cast<SurpriseAction>(r.Get(field::surpriseAction))) {
        case SurpriseAction::Tray: return hideInTray();
        case SurpriseAction::EndChat: return endChat();
        case SurpriseAction::Conspicuous: return toggleConspicuous();
        default: return minimise();
    }
}

bool SurpriseMode::hidesTheProgram() {
    // minimised_ clears lazily: once the chat window is found no longer minimised, someone brought
    // it back. If the chat window is gone, the flag stays.
    if (minimised_ && chat_ && !chat_->isMinimized()) minimised_ = false;
    return hidden_ || minimised_;
}

void SurpriseMode::minimise() {
    // Emitted before any window changes, so anything showing the chat elsewhere can go first.
    emit hiding();
    for (QWidget* window : {chat_.data(), controller_.data()})
        if (window) window->showMinimized();
    minimised_ = true;
    notify("*****　%s ですが、びっくりモードに入りました。まわりの安全が確認できるまで参加を中断します。 *****");
}

void SurpriseMode::hideInTray() {
    emit hiding();
    // An empty tooltip is replaced with "Orvel" and written back to the record before showDisguise
    // reads it.
    if (state_.settings.record.Get(field::trayMessage).empty()) state_.settings.record.Set(field::trayMessage, "Orvel");
    // The disguise appears before the windows hide, so there is a way back from the moment they
    // vanish.
    showDisguise();
    for (QWidget* window : {chat_.data(), controller_.data()})
        if (window) window->hide();
    hidden_ = true;
    notify("*****　%s ですが、びっくりモードに入りました。まわりの安全が確認できるまで参加を中断します。 *****");
}

void SurpriseMode::endChat() {
    emit hiding();
    if (actions_.connected()) {
        notify("*****　%s ですが、びっくりモードに入りました。危険なためチャットを終了します。 *****");
        actions_.endConnection();
    }
    // The program ends even when there was no connection to close.
    actions_.exitProgram();
}

void SurpriseMode::toggleConspicuous() {
    if (conspicuous_.isActive()) conspicuous_.stop();  // the colours of the moment stay
    else conspicuous_.start();
    // The notice is sent on every toggle, both when flashing starts and when it stops.
    notify("*****　%s ですが、びっくりモードに入りました。しかし、やたら目立っています(笑) *****");
}

QColor SurpriseMode::randomColour() {
    // The generator is shared state, so draws happen under its mutex; each draw modulo 255 gives a
    // channel from 0 to 254.
    MutexLock lock(state_.randomMutex);
    const int blue = static_cast<int>(state_.random.Draw() % 255);
    const int green = static_cast<int>(state_.random.Draw() % 255);
    const int red = static_cast<int>(state_.random.Draw() % 255);
    return QColor(red, green, blue);
}

void SurpriseMode::flashOnce() {
    // Each tick asks the desktop to alert both windows for one period.
    for (QWidget* window : {controller_.data(), chat_.data()})
        if (window) QApplication::alert(window, ConspicuousPeriodMs);
    if (!chat_) return;
    // The boxes are found by the object names that ChatWindow gives them.
    SetBase(chat_->findChild<QWidget*>(QStringLiteral("inputLine")), randomColour());
    SetBase(chat_->findChild<QWidget*>(QStringLiteral("outputArea")), randomColour());
}

QMenu* SurpriseMode::trayMenu() {
    // Built once and shared by the tray icon and the fallback window; the entries call
    // returnFromTray and exitFromTray.
    if (!menu_) {
        menu_ = std::make_unique<QMenu>();
        menu_->setObjectName(QStringLiteral("trayMenu"));
        connect(menu_->addAction(QStringLiteral("元に戻す")), &QAction::triggered, this, &SurpriseMode::returnFromTray);
        menu_->addSeparator();
        connect(menu_->addAction(QStringLiteral("終了")), &QAction::triggered, this, &SurpriseMode::exitFromTray);
    }
    return menu_.get();
}

void SurpriseMode::showDisguise() {
    const QIcon icon = DisguiseIcon(static_cast<int>(state_.settings.record.Get(field::trayIconIndex)));
    const QString tooltip = FromCp932(state_.settings.record.Get(field::trayMessage));
    // Without a system tray, a DisguiseWindow takes the icon's place.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // Assigning replaces and deletes any earlier icon.
        tray_ = std::make_unique<QSystemTrayIcon>(icon);
        tray_->setToolTip(tooltip);
        tray_->setContextMenu(trayMenu());
        connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // A double-click on the icon opens the same menu at the cursor.
            if (reason == QSystemTrayIcon::DoubleClick) menu_->popup(QCursor::pos());
        });
        tray_->show();
        return;
    }
    fallback_ = std::make_unique<DisguiseWindow>(icon, tooltip, trayMenu());
    fallback_->show();
}

void SurpriseMode::removeDisguise() {
    tray_.reset();
    fallback_.reset();
}

void SurpriseMode::returnFromTray() {
    if (!hidden_) return;
    // The password is asked only when one is stored; a wrong or abandoned attempt leaves
    // everything hidden.
    if (!state_.settings.record.Get(field::returnPassword).empty() && !actions_.askReturnPassword()) return;
    // Shown normally and raised even when they were minimised before they hid: the disguise
    // may be the only way back to a program that has no taskbar entry.
    for (QWidget* window : {controller_.data(), chat_.data()}) {
        if (!window) continue;
        // The minimised flag is cleared first, or showNormal could leave a window that was
        // minimised before hiding still minimised.
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
    // The disguise goes only after the windows are back, so there is never a moment with neither
    // on screen.
    removeDisguise();
    hidden_ = false;
}

void SurpriseMode::exitFromTray() {
    if (actions_.connected()) {
        notify("*****　%s ですが、危険な状態が改善されないためチャットをやめます。ごめんなさいm(_ _)m *****");
        actions_.endConnection();
    }
    removeDisguise();
    hidden_ = false;
    actions_.exitProgram();
}

}  // namespace orvel::ui
