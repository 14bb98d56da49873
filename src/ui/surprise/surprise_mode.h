#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "net/state.h"

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace orvel::ui {

class DisguiseWindow;

// What surprise mode does to the rest of the program.
struct SurpriseActions {
    std::function<bool()> connected;
    std::function<void(const std::string& notice)> send;  // a line to the others, as typed lines go
    std::function<void()> endConnection;
    std::function<void()> exitProgram;
    std::function<void()> openMessenger;
    std::function<void()> openPager;
    std::function<void(const QString& program, const QStringList& arguments)> launch;
    std::function<bool()> askReturnPassword;  // true when the right one was typed
};

// "びっくり": hides the chat at once (minimised, in a disguised tray icon, ended, or made
// conspicuous), tells the others, and brings the windows back on request.
class SurpriseMode : public QObject {
    Q_OBJECT
public:
    SurpriseMode(OrvelState& state, QWidget* chatWindow, QWidget* controllerWindow, SurpriseActions actions,
                 QObject* parent = nullptr);
    ~SurpriseMode() override;

    void trigger();
    // "元に戻す" and "終了" of the tray menu.
    void returnFromTray();
    void exitFromTray();

    bool hiddenInTray() const { return hidden_; }
    // Hidden in the tray, or minimised by a surprise and not brought back since.
    bool hidesTheProgram();
    bool conspicuous() const { return conspicuous_.isActive(); }
    // Where the hidden program shows itself: the status-area icon, or a small window where the
    // desktop has no status area.
    QSystemTrayIcon* trayIcon() const { return tray_.get(); }
    QWidget* disguiseWindow() const;

signals:
    // The program is about to hide or end: what shows the chat outside its windows must go too.
    void hiding();

private:
    void secretSurprise();
    void minimise();
    void hideInTray();
    void endChat();
    void toggleConspicuous();
    void flashOnce();
    QColor randomColour();
    void notify(const char* utf8Pattern);
    void showDisguise();
    void removeDisguise();
    QMenu* trayMenu();

    OrvelState& state_;
    QPointer<QWidget> chat_;
    QPointer<QWidget> controller_;
    SurpriseActions actions_;
    QTimer conspicuous_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<DisguiseWindow> fallback_;
    bool hidden_ = false;
    bool minimised_ = false;
};

}  // namespace orvel::ui
