#pragma once

#include <QDialog>

#include "store/settings_record.h"
#include "ui/dialogs/ask_file_name.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/save_function.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace orvel::ui {

class Cp932LineEdit;

// "秘密機能の設定": what surprise mode does, its disguise, its mini windows, the application it
// starts and the return password. OK needs a disguise icon picked from the list, stores every
// field and saves; Cancel stores nothing.
class SecretFunctionDialog : public QDialog {
    Q_OBJECT
public:
    SecretFunctionDialog(SettingsRecord& record, SaveFunction save, MessageBoxFunction showBox = ExecMessageBox,
                         AskFileNameFunction askFileName = AskFileName, QWidget* parent = nullptr);

    void accept() override;

private:
    QLayout* actionSection();
    QLayout* traySection();
    QLayout* windowSection();
    QLayout* applicationSection();
    QLayout* returnSection();
    QWidget* browseButton(const char* objectName, Cp932LineEdit* box, FileKind kind);
    void setUpIconList();
    void showRecord();
    void storeFields();

    SettingsRecord& record_;
    SaveFunction save_;
    MessageBoxFunction showBox_;
    AskFileNameFunction askFileName_;

    QCheckBox* secretOn_;
    QButtonGroup* actions_;
    QComboBox* icon_;
    int chosenIcon_ = -1;  // picked from the list; typing in the box drops the choice
    Cp932LineEdit* trayMessage_;
    QCheckBox* messengerOn_;
    QCheckBox* pagerOn_;
    QCheckBox* miniColour_;
    QCheckBox* launchAppOn_;
    Cp932LineEdit* appPath_;
    Cp932LineEdit* appArguments_;
    Cp932LineEdit* returnPassword_;
};

}  // namespace orvel::ui
