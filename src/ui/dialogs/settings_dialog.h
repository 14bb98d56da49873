#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "store/preferences.h"
#include "store/settings_record.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/save_function.h"

class QCheckBox;
class QLineEdit;

namespace orvel::ui {

class Cp932LineEdit;
class NotificationChoices;
class Ipv4Edit;

// "設定": edits the ordinary settings in place. OK checks the client limit and the secret key,
// stores every field, sets the connect-to address and saves.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // With `preferences`, the dialog also edits the choices kept there (the caller saves them).
    SettingsDialog(SettingsRecord& record, std::string& connectToAddress, SaveFunction save,
                   MessageBoxFunction showBox = ExecMessageBox, QWidget* parent = nullptr,
                   Preferences* preferences = nullptr);

    void accept() override;

signals:
    void secretSettingsRequested();

private:
    QLayout* identitySection();
    QLayout* logSection();
    QLayout* addressSection();
    QLayout* passwordSection();
    QLayout* serverSection();
    QLayout* messageSection();
    QLayout* buttonSection();
    void showRecord();
    void connectImmediateBoxes();
    QString firstRefusal() const;
    void storeFields();

    SettingsRecord& record_;
    std::string& connectToAddress_;
    SaveFunction save_;
    MessageBoxFunction showBox_;
    NotificationChoices* notifications_ = nullptr;

    Cp932LineEdit* handleName_;
    Cp932LineEdit* ownKey_;
    QCheckBox* noEnterSend_;
    QCheckBox* autoLogSave_;
    Cp932LineEdit* logPrefix_;
    QCheckBox* rememberFontColour_;
    Ipv4Edit* defaultServer_;
    Cp932LineEdit* startupPassword_;
    QLineEdit* maxClients_;
    QCheckBox* autoAccept_;
    QCheckBox* timeSignalOn_;
    QLineEdit* timeSignalMinutes_;
    Cp932LineEdit* arrivalMessage_;
    Cp932LineEdit* leaveMessage_;
    QLineEdit* logResendCount_;
    QCheckBox* guestAuthOn_;
    Cp932LineEdit* guestPassphrase_;
};

}  // namespace orvel::ui
