#pragma once

#include <QDesktopServices>
#include <QDialog>
#include <QUrl>
#include <functional>

#include "ui/dialogs/message_box.h"

namespace orvel::ui {

// Opens a page with the desktop's default action; false when it could not.
using OpenUrlFunction = std::function<bool(const QUrl&)>;

// "バージョン情報": the program's name and version; "ヘルプを開く" opens the local help page
// (see HelpFilePath) and closes the dialog, a missing page unreported; where the desktop has
// nothing to open the page with, a box says where it is. "OK" closes.
class VersionDialog : public QDialog {
    Q_OBJECT
public:
    explicit VersionDialog(QWidget* parent = nullptr, OpenUrlFunction openUrl = QDesktopServices::openUrl,
                           MessageBoxFunction showBox = ExecMessageBox);

private:
    void openHelp();

    OpenUrlFunction openUrl_;
    MessageBoxFunction showBox_;
};

}  // namespace orvel::ui
