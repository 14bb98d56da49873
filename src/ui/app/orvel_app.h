#pragma once

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "app/session_commands.h"
#include "app/session_rules.h"
#include "net/client.h"
#include "net/local_addresses.h"
#include "net/server.h"
#include "store/directory_lock.h"
#include "store/preferences.h"
#include "ui/app/desktop_notifier.h"
#include "ui/dialogs/message_box.h"
#include "ui/app/qt_user_interface.h"

namespace orvel::ui {

class ChatWindow;
class ControllerWindow;
class SurpriseMode;
class BackgroundColour;
class ChatNotifications;

// The desktop program: its start-up sequence, its two windows and what their buttons do, and
// the exit sequence that every way of ending it runs.
class OrvelApp : public QObject {
    Q_OBJECT
public:
    OrvelApp(std::filesystem::path dataDir, app::CommandLine commandLine, MessageBoxFunction showBox = ExecMessageBox);
    ~OrvelApp() override;

    // The directory's lock, settings (with the first-run setup), startup password, stored data,
    // run mode, windows. False when the start ended on the way (another program writing in the
    // directory, a cancel, a wrong password, an unreadable file): the program then quits
    // without saving.
    bool start();
    // Leaves the session, saves the address book, the settings, the dictionary and the log, and
    // quits. Runs once, whichever way the program ends.
    void exit();

    OrvelState& state() { return state_; }
    ChatWindow* chatWindow() const { return chat_.get(); }
    ControllerWindow* controllerWindow() const { return controller_.get(); }
    // Which router server mode asks for the port; whether it asks is the preferences' choice.
    PortMappingRequest& portMapping() { return portMapping_; }

private:
    bool takeDirectoryLock();
    bool loadAll();
    bool saveSettingsAndBook(std::string& error);
    void savePreferencesIfChanged(const Preferences& before);
    bool chooseMode();
    void startServerMode();
    void showExternalAddress(const PortMappingReport& report);
    void buildWindows();
    void placeWindows();
    void connectControllerButtons();
    void sendTyped(const std::string& text);
    void disconnect();
    void removeSelectedParticipant();
    void showHostInformation();
    void saveLogByHand();
    void openProperties();
    void openAddressBook();
    void openDictionary();
    void insertPhrase(const std::string& phrase);
    void lightActivityLamp();
    void showClock();
    void startTimers();
    void announceTime();
    void animateLamps();
    void sendNotice(const std::string& notice);
    bool sendFromMessenger(const std::string& text);
    void connectChatMenu();
    void buildSurpriseMode();
    void chooseFont();
    void chooseBackground();
    void openSecretSettings(QWidget* owner);
    void openMessenger();
    void openPager();
    bool reportFailures(const std::vector<std::string>& errors, const QString& what);

    MessageBoxFunction showBox_;
    DirectoryLock lock_;
    QtUserInterface ui_;
    OrvelState state_;
    app::SessionCommands session_;
    std::unique_ptr<ControllerWindow> controller_;
    std::unique_ptr<ChatWindow> chat_;
    LocalAddresses addresses_;
    PortMappingRequest portMapping_;
    QTimer clock_;
    QTimer timeSignal_;
    QTimer lamps_;
    int lampStep_ = 0;
    std::unique_ptr<SurpriseMode> surprise_;
    std::unique_ptr<BackgroundColour> background_;
    Preferences preferences_;
    DesktopNotifier notifier_;
    std::unique_ptr<ChatNotifications> notifications_;
    std::uint32_t pagerPosition_ = 0;
    // Exit stops and saves only what a finished start has begun.
    bool windowsBuilt_ = false;
    int rememberedFriend_ = 0;
    int rememberedPhrase_ = 0;
    bool exited_ = false;
};

}  // namespace orvel::ui
