#pragma once

#include <QDialog>

#include "store/settings_record.h"
#include "ui/dialogs/message_box.h"

namespace orvel::ui {

class Cp932LineEdit;

// "初期情報入力(^_^)": asks a new user for a handle name and an own secret key.
class FirstRunDialog : public QDialog {
    Q_OBJECT
public:
    FirstRunDialog(SettingsRecord& record, MessageBoxFunction showBox, QWidget* parent = nullptr);

    // Runs the dialog; false when the person cancelled and the program should quit (the record
    // is then untouched).
    static bool run(SettingsRecord& record, QWidget* parent = nullptr);

    void accept() override;

private:
    SettingsRecord& record_;
    MessageBoxFunction showBox_;
    Cp932LineEdit* nameEdit_;
    Cp932LineEdit* keyEdit_;
};

}  // namespace orvel::ui
